// Editing today's visit, through the real windows by keys on the demo
// database: a clerk finds the patient in the out-patient index, picks her row
// by Enter and agrees to edit today's visit. The registration shows the
// visit's own package, named, without a pick list of packages, for a woman
// and for a man.
#include "core/MenuCommands.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "registration/frmOutPatientIndex.h"
#include "registration/frmRegistration.h"
#include "tests/support/AllWindows.h"
#include "tests/support/KeysDone.h"
#include "tests/support/MsgQueue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TestFlowRegistrationEdit : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWindows> demo;

private slots:
    void initTestCase() { demo = std::make_unique<DemoWindows>(); }
    void cleanupTestCase() { demo.reset(); }

    void todaysVisitShowsItsOwnPackage_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("packageName");
        QTest::newRow("woman, PE03") << "F" << "PE03" << "PRE-EMPLOYMENT COMPREHENSIVE (FEMALE)";
        QTest::newRow("man, PE02") << "M" << "PE02" << "PRE-EMPLOYMENT COMPREHENSIVE (MALE)";
    }

    void todaysVisitShowsItsOwnPackage()
    {
        QFETCH(QString, sex);
        QFETCH(QString, package);
        QFETCH(QString, packageName);
        TestDb& db = demo->db;
        // A patient of that sex whose visit of today carries the package.
        const QStringList patient = db.rowTexts(
            QStringLiteral("SELECT m.HospNum, m.LastName, m.FirstName, v.IDNum FROM Patient_Data..tbMaster m "
                           "JOIN Patient_Data..tbOutpatient v ON v.HospNum = m.HospNum "
                           "WHERE m.Sex = ? AND v.PackageID = ? AND COALESCE(v.OPDStatus, '') = '' "
                           "AND date(v.AdmDate) = date('now', 'localtime') ORDER BY m.HospNum LIMIT 1"),
            {sex, package});
        QVERIFY2(patient.size() == 4, "the demo clinic has such a visit today");
        const auto value = [&](int i) { return patient[i].section(QLatin1Char('='), 1); };
        const QString hospNum = value(0), last = value(1), first = value(2);

        ScriptedHost host;
        MsgQueue msgs;
        QString shownCode, shownName, shownSex;
        host.once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
            auto* index = static_cast<frmOutPatientIndex*>(d);
            index->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(index));
            QTest::keyClicks(index->txtName[0], last);
            QTest::keyClick(index->txtName[0], Qt::Key_Return);
            QTest::keyClicks(index->txtName[1], first);
            QTest::keyClick(index, Qt::Key_S, Qt::AltModifier);
            FlexGrid* grid = index->grdPatient;
            const auto listedAt = [&] {
                for (int r = 1; r < grid->Rows(); ++r)
                    for (int c = 0; c < grid->Cols(); ++c)
                        if (grid->TextMatrix(r, c) == hospNum)
                            return r;
                return -1;
            };
            // Alt+S clicks Search a moment later; the search lists her.
            QVERIFY(keysDone(index));
            QTRY_VERIFY2_WITH_TIMEOUT(listedAt() > 0, "her row is listed", kLongWaitMs);
            grid->setRow(listedAt());
            msgs.answer(MsgResult::Yes);   // "Do you want to Edit his/her record?"
            QTest::keyClick(grid, Qt::Key_Return);
        });
        host.once(QStringLiteral("frmRegistration"), [&](QDialog* d) {
            auto* r = static_cast<frmRegistration*>(d);
            shownCode = r->txtPackageCode->text();
            shownName = r->txtPackageName->text();
            shownSex = r->optFemale->isChecked() ? "F" : r->optMale->isChecked() ? "M" : "";
            QCOMPARE(r->cmdSave->text(), QStringLiteral("&Update"));
            r->unloadMe();
        });
        MenuCommands::run(MenuId::OutPatientRegister);

        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("Patient ")));
        QCOMPARE(host.opened(), (QStringList{"frmOutPatientIndex", "frmRegistration"}));   // no list of packages
        QCOMPARE(shownSex, sex);
        QCOMPARE(shownCode, package);
        QCOMPARE(shownName, packageName);
    }
};

QTEST_MAIN(TestFlowRegistrationEdit)
#include "test_flow_registration_edit.moc"
