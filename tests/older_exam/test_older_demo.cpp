// The demo's older results and medical histories: they belong to demo
// requests, carry each recommendation, and reopen in the older form.
#include "core/Globals.h"
#include "general_results/frmSearchResult.h"
#include "hisdb/HisDb.h"
#include "older_exam/FinalResultLifecycle.h"
#include "older_exam/LoadPhyExamResult.h"
#include "older_exam/frmExamination.h"
#include "older_exam/frmMedHist.h"
#include "older_exam/frmPhyExam.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "platform/user/PasswordCipher.h"
#include "tests/support/DemoDb.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The one TestDb is built in initTestCase and kept until cleanupTestCase, so every test function
// here reads the same demo data, and none of them writes rows the others count.
class TestOlderDemo : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDb>();
        // The demo rows are written once, with encipherDemo handed in as a function, and the
        // session then logs in as ADMIN before any test runs.
        hisdb::createDemoData(db->conn(), &encipherDemo);
        db->loginAs(QStringLiteral("ADMIN"));
    }
    void cleanupTestCase() { db.reset(); }

    void resultsOfDemoRequests()
    {
        // The LEFT JOIN keeps a result whose request is missing: its IDNum comes back empty, and
        // the check in the loop catches it.
        const Recordset rs = db->exec(QStringLiteral(
            "SELECT p.RecoCode, r.IDNum FROM Bravik..tbBravikPEResult p "
            "LEFT JOIN Bravik..tbBravikRequest r ON r.IDNum = p.IDnum ORDER BY p.RecoCode"));
        // Three results, one for each recommendation code; the ORDER BY makes the list read F, P,
        // U.
        QCOMPARE(rs.recordCount(), 3);
        QStringList codes;
        for (int i = 0; i < rs.recordCount(); ++i) {
            QVERIFY(!rs.cell(i, 1).toString().isEmpty());
            codes << rs.cell(i, 0).toString();
        }
        QCOMPARE(codes, (QStringList{"F", "P", "U"}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikMedHistory")), QStringLiteral("3"));
    }

    void demoResultReopens()
    {
        ScriptedHost host;
        // RecoCode 'U' picks the unfit result, and its IDnum and HospNum are read from the first
        // row.
        const Recordset rs = db->exec(QStringLiteral("SELECT IDnum, HospNum FROM Bravik..tbBravikPEResult WHERE RecoCode = 'U'"));
        frmSearchResult inquiry;
        // The grids are sized only so that row 1 and the cells filled below exist: the hospital
        // number goes in patient column 5, and the ID and "UNFIT" go in result columns 1 and 3.
        inquiry.grdPatient->setCols(6);
        inquiry.grdPatient->setRows(2);
        inquiry.grdPatient->setTextMatrix(1, 5, rs.text(QStringLiteral("HospNum")));
        inquiry.grdPatient->setRow(1);
        inquiry.grdResults->setCols(10);
        inquiry.grdResults->setRows(2);
        inquiry.grdResults->setTextMatrix(1, 1, rs.text(QStringLiteral("IDnum")));
        inquiry.grdResults->setTextMatrix(1, 3, QStringLiteral("UNFIT"));
        inquiry.grdResults->setRow(1);
        bool shown = false;
        // The handler runs when frmPhyExam opens inside LoadPhyExamResult. Clicking cmdCancel
        // closes it, so the call returns and `shown` is already set for the check after it.
        host.once(QStringLiteral("frmPhyExam"), [&](QDialog* d) {
            auto* form = qobject_cast<frmPhyExam*>(d);
            QCOMPARE(form->box(QStringLiteral("txtHeartFind"))->text(), QStringLiteral("MURMUR"));
            QCOMPARE(form->region(QStringLiteral("optHeart"))->value(), 1);
            QCOMPARE(Globals::FinalResultBuffer.strFindingXray, QStringLiteral("CARDIOMEGALY"));
            shown = true;
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        });
        LoadPhyExamResult(inquiry);
        QVERIFY(shown);
        // The loaded state of the final result is put back to false, so that no later form starts
        // from this one.
        FinalResultLifecycle::markLoaded(false);
    }

    // Each window is at least as large as its layout asks, so nothing is
    // clipped; with VELMORA_SHOT_DIR set each is saved there as a picture.
    void windowsFitTheirContent()
    {
        frmPhyExam form;
        frmExamination result;
        frmMedHist history;
        const QList<QWidget*> windows{&form, &result, &history};
        for (QWidget* w : windows) {
            w->show();
            // minimumSizeHint is what the layout asks for; the window's objectName names it in the
            // failure message and in the saved picture.
            QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
                     qPrintable(w->objectName()));
            const QString dir = qEnvironmentVariable("VELMORA_SHOT_DIR");
            if (!dir.isEmpty())
                w->grab().save(dir + QLatin1Char('/') + w->objectName() + QStringLiteral(".png"));
            w->hide();
        }
    }
};

QTEST_MAIN(TestOlderDemo)
#include "test_older_demo.moc"
