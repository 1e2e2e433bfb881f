// Stored results of the demo database reopened through the search windows,
// as a clerk does from the menu, and saved without a change: values longer
// than the boxes that show them (a blood pressure "160/100" in a box of six,
// a vision "20/20" in a box of three) come back whole, and the stored rows
// stay byte for byte as they were.
#include "abroad_exams/AbroadWindows.h"
#include "abroad_exams/frmPEOtherCountry.h"
#include "client_exams/CompanyWindows.h"
#include "client_exams/frmPEPyrond.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "general_results/GeneralResultsWindows.h"
#include "general_results/frmPhysicalExamination.h"
#include "general_results/frmSearchResult.h"
#include "hisdb/HisDb.h"
#include "platform/db/MenuCatalogue.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/Controls.h"
#include "tests/support/DemoDb.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <functional>
#include <QtTest>

using controls::child;
using controls::click;

namespace {

// A fresh demo database with a clerk logged in, the scripted modal host and
// the message-box queue.
struct DemoClinic {
    DemoClinic()
    {
        hisdb::createDemoData(db.conn(), &encipherDemo);
        db.loginAs(QStringLiteral("ADMIN"));
        Globals::strHospitalName = db.scalar(QStringLiteral("SELECT Company FROM Patient_Data..tbHospitalInfo"));
    }

    // Every column of one stored row as "column=value", without the time
    // it was saved.
    QStringList row(const QString& table, const QString& key)
    {
        QStringList out = db.rowTexts(QStringLiteral("SELECT * FROM Bravik..%1 WHERE IDNum = ?").arg(table), {key});
        out.removeIf([](const QString& c) { return c.startsWith(QLatin1String("SavedAt=")); });
        return out;
    }

    // The values kept beside an other-country result.
    QStringList extras(const QString& key)
    {
        return db.rowTexts(QStringLiteral("SELECT group_concat(Item || '=' || Value, '|') AS Items "
                                          "FROM Bravik..tbBravikOtherCountryExtra WHERE IDNum = ?"),
                           {key});
    }

    TestDb db;
    ScriptedHost host;
    MsgQueue msgs;
};

// The row of `grid` whose column `col` holds `text`; -1 when none does.
int rowOf(const FlexGrid* grid, int col, const QString& text)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col).trimmed() == text)
            return r;
    return -1;
}

// From the results menu `menu` of a company: the patient found by last name
// (row `stored`: key, hospital number, last name), chosen with Enter, and the
// stored result opened with Enter; `check` runs on the examination window
// `examForm`, then "&Result Entry" is opened and left with `okButton` of
// `subForm`, and the result is saved.
void reopenAndSave(DemoClinic& clinic, MenuId menu, const QString& examForm, const QString& subForm,
                   const QString& okButton, const Recordset& stored, const std::function<void(QDialog*)>& check)
{
    bool reopened = false;
    clinic.host.on(subForm, [okButton](QDialog* w) { click(w, okButton); });
    clinic.host.once(examForm, [&](QDialog* w) {
        reopened = true;
        check(w);
        click(w, QStringLiteral("cmdNext"));
        click(w, QStringLiteral("cmdSave"));
    });
    clinic.host.once(QStringLiteral("frmSearchCompanyResult"), [&](QDialog* w) {
        auto* search = static_cast<frmSearchCompanyResult*>(w);
        QTest::keyClicks(search->txtLastName, stored.text(2));
        click(search, QStringLiteral("cmdSearch"));
        const int patient = rowOf(search->grdPatient, 5, stored.text(1));
        QVERIFY(patient > 0);
        search->grdPatient->setFocus();
        search->grdPatient->setRow(patient);
        QTest::keyClick(search->grdPatient, Qt::Key_Return);
        const int result = rowOf(search->grdResults, 1, stored.text(0));
        QVERIFY(result > 0);
        search->grdResults->setFocus();
        search->grdResults->setRow(result);
        QTest::keyClick(search->grdResults, Qt::Key_Return);
        click(w, QStringLiteral("cmdClose"));
    });
    MenuCommands::run(menu);
    QVERIFY(reopened);
    QCOMPARE(clinic.msgs.texts(), QStringList{QStringLiteral("Data successfully saved.")});
}

} // namespace

class TestFlowResultsReopen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerGeneralResultsWindows();
        registerClientExamsWindows();
        registerAbroadExamsWindows();
    }
    void cleanup() { Globals::intResultEntryOpened = 0; }

    // The demo's general examination with the blood pressure "160/100",
    // reopened from "Update" and saved with "&Save and Exit".
    void generalResult()
    {
        DemoClinic clinic;
        const Recordset stored = clinic.db.exec(QStringLiteral(
            "SELECT p.IDNum, p.HospNum, m.LastName FROM Bravik..tbPhysicalExamination p "
            "JOIN Patient_Data..tbMaster m ON m.HospNum = p.HospNum WHERE p.BP = '160/100'"));
        QVERIFY(!stored.isEmpty());
        const QString key = stored.text(0);
        const QStringList before = clinic.row(QStringLiteral("tbPhysicalExamination"), key);
        const QStringList labBefore = clinic.row(QStringLiteral("tbPELabResults"), key);

        bool reopened = false;
        clinic.host.once(QStringLiteral("frmResultEntry"), [](QDialog* w) { click(w, QStringLiteral("cmdOK")); });
        clinic.host.once(QStringLiteral("frmPhysicalExamination"), [&](QDialog* w) {
            reopened = true;
            QCOMPARE(child(w, QStringLiteral("txtBP"))->text(), QStringLiteral("160/100"));
            click(w, QStringLiteral("cmdNext"));
            clinic.msgs.answer(MsgResult::OK);
            click(w, QStringLiteral("cmdSave"));
        });
        clinic.host.once(QStringLiteral("frmSearchResult"), [&](QDialog* w) {
            auto* inquiry = static_cast<frmSearchResult*>(w);
            QTest::keyClicks(inquiry->txtLastName, stored.text(2));
            QTest::keyClick(inquiry->txtLastName, Qt::Key_Return);
            const int patient = rowOf(inquiry->grdPatient, 5, stored.text(1));
            QVERIFY(patient > 0);
            inquiry->grdPatient->setFocus();
            inquiry->grdPatient->setRow(patient);
            QTest::keyClick(inquiry->grdPatient, Qt::Key_Return);
            const int result = rowOf(inquiry->grdResults, 1, key);
            QVERIFY(result > 0);
            inquiry->grdResults->setRow(result);
            emit inquiry->grdResults->gridDoubleClicked(result, 1);
            click(w, QStringLiteral("cmdClose"));
        });
        MenuCommands::run(MenuId::Update);
        QVERIFY(reopened);
        QCOMPARE(clinic.msgs.texts(), QStringList{QStringLiteral("Data successfully saved.")});
        QCOMPARE(clinic.row(QStringLiteral("tbPhysicalExamination"), key), before);
        QCOMPARE(clinic.row(QStringLiteral("tbPELabResults"), key), labBefore);
    }

    // A stored Pyrond result whose medicine and cigarettes per day are
    // longer than their boxes, reopened from the Pyrond results menu.
    void clientResult()
    {
        DemoClinic clinic;
        const Recordset stored = clinic.db.exec(QStringLiteral(
            "SELECT IDNum, HospNum, LastName FROM Bravik..tbPEPyrond ORDER BY IDNum LIMIT 1"));
        QVERIFY(!stored.isEmpty());
        const QString key = stored.text(0);
        const QString medicine = QStringLiteral("AMLODIPINE 5MG ONCE DAILY, LOSARTAN 50MG");
        clinic.db.exec(QStringLiteral("UPDATE Bravik..tbPEPyrond SET Medicine = ?, CigarPerDay = '1 PACK', "
                                      "BP = '160/100 SITTING' WHERE IDNum = ?"),
                       {medicine, key});
        const QStringList before = clinic.row(QStringLiteral("tbPEPyrond"), key);

        reopenAndSave(clinic, MenuId::PyrondResult, QStringLiteral("frmPEPyrond"), QStringLiteral("frmExamPyrond"),
                      QStringLiteral("cmdOk"), stored, [&](QDialog* w) {
                          QCOMPARE(child(w, QStringLiteral("txtMedicine"))->text(), medicine);
                          QCOMPARE(child(w, QStringLiteral("txtMedicine"))->cursorPosition(), 0);
                          QCOMPARE(child(w, QStringLiteral("txtPerDay"))->text(), QStringLiteral("1 PACK"));
                      });
        QCOMPARE(clinic.row(QStringLiteral("tbPEPyrond"), key), before);
    }

    // The demo's other-country examination with its vision "20/20" in boxes
    // of three and an audiometry longer than its box, reopened from the
    // other-country results menu.
    void abroadResult()
    {
        DemoClinic clinic;
        const Recordset stored = clinic.db.exec(QStringLiteral(
            "SELECT o.IDNum, o.HospNum, m.LastName FROM Bravik..tbBravikOtherCountryResult o "
            "JOIN Patient_Data..tbMaster m ON m.HospNum = o.HospNum WHERE o.FarVisionOD1 = '20/20' "
            "ORDER BY o.IDNum LIMIT 1"));
        QVERIFY(!stored.isEmpty());
        const QString key = stored.text(0);
        // The audiometry, speech and body-area remarks kept beside it.
        clinic.db.exec(QStringLiteral("INSERT INTO Bravik..tbBravikOtherCountryExtra (IDNum, Item, Value) VALUES "
                                      "(?, 'Audiometry1', '25 dB'), (?, 'Audiometry2', '20 dB SLIGHT LOSS'), "
                                      "(?, 'PowerOfSpeech', 'D'), (?, 'BodyAreaRemarks', 'OLD FRACTURE, LEFT WRIST')"),
                       {key, key, key, key});
        const QStringList before = clinic.row(QStringLiteral("tbBravikOtherCountryResult"), key);
        const QStringList extrasBefore = clinic.extras(key);

        reopenAndSave(clinic, MenuId::OtherResult, QStringLiteral("frmPEOtherCountry"),
                      QStringLiteral("frmExamOtherCountry"), QStringLiteral("cmdOK"), stored, [](QDialog* w) {
                          QCOMPARE(child(w, QStringLiteral("txtUFarOD"))->text(), QStringLiteral("20/20"));
                          QCOMPARE(child(w, QStringLiteral("txtCAudio"))->text(), QStringLiteral("20 dB SLIGHT LOSS"));
                      });
        QCOMPARE(clinic.row(QStringLiteral("tbBravikOtherCountryResult"), key), before);
        QCOMPARE(clinic.extras(key), extrasBefore);
    }
};

QTEST_MAIN(TestFlowResultsReopen)
#include "test_flow_results_reopen.moc"
