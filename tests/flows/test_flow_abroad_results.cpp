// The examinations for work abroad from request to reopening, on a fresh
// demo database, through the real windows as a clerk works them by keys:
// the entry of the menu finds a pending request, the examination, its
// findings dialog and the medical history are typed and saved; the result
// inquiry of the menu then finds the patient and reopens the stored result,
// which must show every typed value in the box it was typed into, and a
// save without a change must store every row as it was.
#include "client_exams/frmSearchCompanyResult.h"
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "general_results/frmSearchResult.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/AllWindows.h"
#include "tests/support/BoxStates.h"
#include "tests/support/Controls.h"
#include "tests/support/FlowSession.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/PendingRequest.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <functional>

using controls::activate;
using controls::child;
using controls::click;
using controls::type;
using pending::chooseByKeys;
using pending::listRow;

namespace {

// What is typed into one window: texts into boxes, then clicks on options
// and check boxes, in order, then doctors picked with the "..." buttons
// (button, and the row of the doctors' list taken by the arrow keys).
struct Typing {
    QList<QPair<QString, QString>> boxes;
    QStringList clicks;
    QList<QPair<QString, int>> doctors = {};
};

// One examination for work abroad, from its entry to its reopening.
struct AbroadForm {
    MenuId entry, inquiry;
    QString exam, findings, history;
    // A pending request without a result: ControlNum, HospNum, IDNum,
    // LastName, FirstName.
    QString pendingSql;
    Typing examTyping, findingsTyping, historyTyping;
    // Boxes that are no part of the stored result (shown from the request
    // or looked up each time), left out of the comparison.
    QStringList notStored;
    // The stored rows of the result, by ID number and hospital number.
    std::function<QStringList(TestDb&, const QString& idNum, const QString& hospNum)> stored;
};

// Every column of the rows a query returns, without the time they were saved.
QStringList rowsOf(TestDb& db, const QString& sql, const QVariantList& params)
{
    QStringList out = db.rowTexts(sql, params);
    out.removeIf([](const QString& c) { return c.startsWith(QLatin1String("SavedAt=")); });
    return out;
}

// Opens the doctors' list with `button` of `w` and takes the row `down`
// arrow presses below the first with Enter.
void pickDoctor(ScriptedHost& host, QWidget* w, const QString& button, int down)
{
    bool picked = false;
    host.once(QStringLiteral("frmCodeSearchList"), [&](QDialog* d) {
        auto* list = qobject_cast<frmCodeSearchList*>(d);
        activate(list);
        QVERIFY(list->visibleCount() > down);
        for (int i = 0; i < down; ++i)
            QTest::keyClick(list->txtSearch, Qt::Key_Down);
        QTest::keyClick(list->txtSearch, Qt::Key_Return);
        picked = true;
    });
    click(w, button);
    QVERIFY(picked);
}

// Types and clicks as `typing` says and returns what the window then shows.
QStringList typeInto(ScriptedHost& host, QWidget* w, const Typing& typing)
{
    for (const auto& [box, text] : typing.boxes)
        type(w, box, text);
    for (const QString& button : typing.clicks)
        click(w, button);
    for (const auto& [button, down] : typing.doctors)
        pickDoctor(host, w, button, down);
    return boxstates::of(w);
}

// What `typing` put in that `shown` lacks: a box without its whole text, an
// option ("opt...") not chosen.
QStringList notTaken(const QStringList& shown, const Typing& typing)
{
    QStringList out;
    for (const auto& [box, text] : typing.boxes)
        if (!shown.contains(box + QStringLiteral("=") + text))
            out << box + QStringLiteral("=") + text;
    for (const QString& button : typing.clicks)
        if (button.startsWith(QLatin1String("opt")) && !shown.contains(button + QStringLiteral("=[x]")))
            out << button + QStringLiteral("=[x]");
    return out;
}

const AbroadForm& taiwan()
{
    static const AbroadForm form{
        MenuId::Taiwan, MenuId::TaiwanResult, QStringLiteral("frmPETaiwan"), QStringLiteral("frmExamTaiwan"),
        QStringLiteral("frmMedHistTaiwan"),
        QStringLiteral("SELECT r.ControlNum, r.HospNum, r.IDNum, r.LastName, r.FirstName FROM Bravik..tbBravikRequest r "
                       "WHERE COALESCE(r.Status, '') = '' AND r.CaseType = 'P' "
                       "AND NOT EXISTS (SELECT 1 FROM Bravik..tbBravikTaiwanResult t WHERE t.HospNum = r.HospNum) "
                       "AND NOT EXISTS (SELECT 1 FROM Bravik..tbPhysicalExamination p WHERE p.IDNum = r.IDNum) "
                       "AND (SELECT COUNT(*) FROM Bravik..tbBravikRequest o WHERE o.ControlNum = r.ControlNum) = 1 "
                       "ORDER BY r.IDNum LIMIT 1"),
        {{{"txtPassportNum", "P9081726"}, {"txtHt", "158.50"}, {"txtHTRemarks", "barefoot"}, {"txtWt", "054"},
          {"txtWTRemarks", "LIGHT CLOTHES"}, {"txtBlood", "118/76"}, {"txtBloodRemarks", "SITTING"},
          {"txtPulse", "068"}, {"txtPulseRemarks", "REGULAR"}, {"txtSkin", "TATTOO ON BACK"},
          {"txtVisionR", "20/25"}, {"txtVisionL", "20/30"}, {"txtVision", "WITH GLASSES"},
          {"txtEars", "CERUMEN"}, {"txtHeart", "SOFT MURMUR"}, {"txtLiver", "NOT PALPABLE"},
          {"txtLocomotor", "OLD FRACTURE"}, {"txtOthers", "DENTAL CARIES  x 2"}, {"txtLMP", "12/01/2026"}},
         {"optSkin(1)", "optEars(1)", "optHeart(1)", "optLocomotor(1)"}},
        {{{"txtScreen", "ELISA"}, {"txtSyphil", "FTA-ABS"}, {"txtMalaria", "VIVAX SEEN"}, {"txtTB", "APICAL SCAR"},
          {"txtStool", "ASCARIS"}, {"txtMorphPos", "3E2"}, {"txtAmphNeg", "080"}, {"txtRemarks", "O'NEIL CLINIC, RECHECK IN 3 MONTHS; BRING X-RAY 01"}},
         {"optHIV(1)", "optScreen(2)", "optConfirm(0)", "optSyphilis(0)", "optSyphil(3)", "optHepa(0)",
          "optHepaFind(1)", "optMalaria(0)", "optTB(1)", "optStool(0)", "optPregnancy(0)", "optMorph(0)",
          "optAmph(1)"},
         {{"cmdExaminer", 1}, {"cmdDeptHead", 2}}},
        {{{"txtOthers", "Appendectomy 2019"}},
         {"optHeart(0)", "optAst(0)", "optDia(0)", "optMalaria(0)", "optKindMalaria(2)", "optDengue(0)"}},
        {QStringLiteral("txtTransNo")},
        [](TestDb& db, const QString& idNum, const QString& hospNum) {
            return rowsOf(db, QStringLiteral("SELECT * FROM Bravik..tbBravikTaiwanResult WHERE IDNum = ?"), {idNum})
                   + rowsOf(db, QStringLiteral("SELECT * FROM Bravik..tbBravikTaiwanMedHistory WHERE HospNum = ?"),
                            {hospNum});
        }};
    return form;
}

const AbroadForm& otherCountry()
{
    static const AbroadForm form{
        MenuId::OtherCountry, MenuId::OtherResult, QStringLiteral("frmPEOtherCountry"),
        QStringLiteral("frmExamOtherCountry"), QStringLiteral("frmMedHistOtherCountry"),
        QStringLiteral("SELECT r.ControlNum, r.HospNum, r.IDNum, r.LastName, r.FirstName FROM Bravik..tbBravikRequest r "
                       "WHERE COALESCE(r.Status, '') = '' AND r.CaseType = 'O' "
                       "AND NOT EXISTS (SELECT 1 FROM Bravik..tbBravikOtherCountryResult o WHERE o.HospNum = r.HospNum) "
                       "AND NOT EXISTS (SELECT 1 FROM Bravik..tbBravikOtherMedHistory h WHERE h.HospNum = r.HospNum) "
                       "ORDER BY r.IDNum LIMIT 1"),
        {{{"txtHt", "171.0"}, {"txtWt", "070"}, {"txtBP", "124/82"}, {"txtPulse", "74"}, {"txtResp", "1e3"},
          {"txtBuilt", "STOCKY"}, {"txtUFarOD", "6/9"}, {"txtUFarOS", "6/7"}, {"txtUNearOD", "J1"},
          {"txtUNearOS", "J2"}, {"txtCFarOD", "6/5"}, {"txtCFarOS", "6/6"}, {"txtCNearOD", "J3"},
          {"txtCNearOS", "J4"}, {"txtUAudio", "25 DB"}, {"txtCAudio", "15 DB"}, {"txtUHearAD", "015"},
          {"txtCHearAS", "20"}, {"txtPEFindings(0)", "ACNE"}, {"txtPEFindings(5)", "DEVIATED SEPTUM"},
          {"txtPEFindings(22)", "FLAT FEET"}, {"txtPEFindings(23)", "OLD SCAR, RIGHT KNEE"},
          {"txtUpperR1", "0"}, {"txtUpperL8", "F"}, {"txtLowerR4", "1"}, {"txtLowerL6", "M"}},
         {"optColor(1)", "optSpeech(1)", "chkPE(0)", "chkPE(5)", "chkPE(22)"}},
        {{{"txtXrayFind(0)", "HAZY APEX"}, {"txtXrayFind(1)", "SINUS BRADY"}, {"txtXrayFind(2)", "PUS CELLS"},
          {"txtXrayFind(3)", "LOW HGB"}, {"txtBloodType", "1e1"}, {"txtFecaFindings", "TRICHURIS"},
          {"txtHIVFinding1", "EIA REACTIVE"}, {"txtHIVFinding2", "WB NEGATIVE"}, {"txtSyphilisFinding", "TPHA"},
          {"txtAntigen", "RIA"}, {"txtOtherExams", "ECHO"}, {"txtRemarks", "FOR REVIEW"},
          {"txtRecommendations", "repeat CBC"}},
         {"optXray(1)", "chkNormal(0)", "chkNormal(2)", "optPositive(0)", "optPositive(2)", "optPositive(4)",
          "optPsycho(1)"},
         {{"cmdDeptHead", 1}}},   // the examiner stays the request's
        {{{"txtVirusType", "02"}},
         {"optNose(0)", "optAsthma(0)", "optKidney(0)", "optMalaria(0)", "optMalType(3)", "optDengueFever(0)",
          "optDengueType(2)", "optPrevPregnant(0)"}},
        {QStringLiteral("txtTransNo")},
        [](TestDb& db, const QString& idNum, const QString& hospNum) {
            return rowsOf(db, QStringLiteral("SELECT * FROM Bravik..tbBravikOtherCountryResult WHERE IDNum = ?"), {idNum})
                   + rowsOf(db, QStringLiteral("SELECT group_concat(Item || '=' || Value, '|') AS Items FROM "
                                               "Bravik..tbBravikOtherCountryExtra WHERE IDNum = ?"),
                            {idNum})
                   + rowsOf(db, QStringLiteral("SELECT * FROM Bravik..tbBravikOtherMedHistory WHERE HospNum = ?"),
                            {hospNum});
        }};
    return form;
}

} // namespace

Q_DECLARE_METATYPE(const AbroadForm*)

class TestFlowAbroadResults : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoWindows> demo;
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MsgQueue> msgs;

    // Finds the pending request by keys in the entry's search and opens it.
    void openRequest(const AbroadForm& form, const Recordset& pending, const std::function<void(QDialog*)>& atExam)
    {
        pending::openRequest(*host, form.entry, form.exam, pending, atExam);
    }

    // Finds the patient by keys in the inquiry and opens the stored result.
    void openResult(const AbroadForm& form, const Recordset& pending, const std::function<void(QDialog*)>& atExam)
    {
        bool opened = false;
        host->once(form.exam, [&](QDialog* w) {
            opened = true;
            activate(w);
            atExam(w);
        });
        if (form.inquiry == MenuId::TaiwanResult) {
            host->once(QStringLiteral("frmSearchResult"), [&](QDialog* s) {
                auto* inquiry = qobject_cast<frmSearchResult*>(s);
                activate(inquiry);
                QTest::keyClicks(inquiry->txtLastName, pending.text(3));
                QTest::keyClick(inquiry->txtLastName, Qt::Key_Tab);
                QTest::keyClicks(inquiry->txtFirstName, pending.text(4));
                QTest::keyClick(inquiry->txtFirstName, Qt::Key_Return);
                const int patient = listRow(inquiry->grdPatient, 5, pending.text(1));
                QVERIFY(patient > 0);
                chooseByKeys(inquiry->grdPatient, patient);
                const int result = listRow(inquiry->grdResults, 1, pending.text(2));
                QVERIFY(result > 0);
                const QPoint cell =
                    inquiry->grdResults->visualRect(inquiry->grdResults->model()->index(result - 1, 1)).center();
                QTest::mouseClick(inquiry->grdResults->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(inquiry->grdResults->viewport(), Qt::LeftButton, {}, cell);
                QVERIFY(opened);
                click(inquiry, "cmdClose");
            });
        } else {
            host->once(QStringLiteral("frmSearchCompanyResult"), [&](QDialog* s) {
                auto* search = qobject_cast<frmSearchCompanyResult*>(s);
                activate(search);
                QTest::keyClicks(search->txtLastName, pending.text(3));
                QTest::keyClick(search->txtLastName, Qt::Key_Return);
                const int patient = listRow(search->grdPatient, 5, pending.text(1));
                QVERIFY(patient > 0);
                chooseByKeys(search->grdPatient, patient);
                const int result = listRow(search->grdResults, 1, pending.text(2));
                QVERIFY(result > 0);
                chooseByKeys(search->grdResults, result);
                QVERIFY(opened);
                click(search, "cmdClose");
            });
        }
        MenuCommands::run(form.inquiry);
        QVERIFY(opened);
    }

private slots:
    void init()
    {
        demo = std::make_unique<DemoWindows>(QStringLiteral("ADMIN"));
        host = std::make_unique<ScriptedHost>();
        msgs = std::make_unique<MsgQueue>();
    }

    void cleanup() { endFlowSession(demo, host, msgs); }

    void enteredThenReopenedWhole_data()
    {
        QTest::addColumn<const AbroadForm*>("form");
        QTest::addColumn<bool>("typed");
        QTest::newRow("Taiwan") << &taiwan() << true;
        QTest::newRow("other country") << &otherCountry() << true;
        // Saved as the windows first show it: every preset comes back as it was.
        QTest::newRow("Taiwan, presets") << &taiwan() << false;
        QTest::newRow("other country, presets") << &otherCountry() << false;
    }

    void enteredThenReopenedWhole()
    {
        QFETCH(const AbroadForm*, form);
        QFETCH(bool, typed);
        const Typing untouched;
        const Typing& examTyping = typed ? form->examTyping : untouched;
        const Typing& findingsTyping = typed ? form->findingsTyping : untouched;
        const Typing& historyTyping = typed ? form->historyTyping : untouched;
        TestDb& db = demo->db;
        const Recordset pending = db.exec(form->pendingSql);
        QVERIFY(!pending.isEmpty());
        const QString hospNum = pending.text(1), idNum = pending.text(2);

        // ---- the entry -------------------------------------------------------
        QStringList examTyped, findingsTyped, historyTyped;
        openRequest(*form, pending, [&](QDialog* w) {
            typeInto(*host, w, examTyping);
            if (typed) {
                auto* date = child<DatePicker>(w, "dtExamDate");
                date->setFocus();
                QTest::keyClicks(date->lineEdit(), QStringLiteral("12032026"));
                QCOMPARE(date->date(), QDate(2026, 12, 3));
            }

            host->once(form->findings, [&](QDialog* f) {
                activate(f);
                findingsTyped = typeInto(*host, f, findingsTyping);
                click(f, "cmdOK");
            });
            click(w, "cmdNext");
            QVERIFY(!findingsTyped.isEmpty());

            host->once(form->history, [&](QDialog* h) {
                activate(h);
                historyTyped = typeInto(*host, h, historyTyping);
                click(h, "cmdSave");
                QTRY_VERIFY(!h->isVisible());
            });
            click(w, "cmdView");
            QVERIFY(!historyTyped.isEmpty());

            activate(w);
            examTyped = boxstates::of(w, form->notStored);
            msgs->answer(MsgResult::OK);
            click(w, "cmdSave");
            QTRY_VERIFY(!w->isVisible());
        });
        QCOMPARE(msgs->texts(), QStringList{"Data successfully saved."});
        const QStringList stored = form->stored(db, idNum, hospNum);
        QVERIFY(!stored.isEmpty());

        const QStringList lost = notTaken(examTyped, examTyping) + notTaken(findingsTyped, findingsTyping)
                                 + notTaken(historyTyped, historyTyping);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("not taken as typed: ") + lost.join(QStringLiteral(", "))));

        // ---- the inquiry -----------------------------------------------------
        // What the reopened windows show is compared once they have closed.
        QStringList examShown, findingsShown, historyShown;
        msgs->clear();
        openResult(*form, pending, [&](QDialog* w) {
            examShown = boxstates::of(w, form->notStored);

            host->once(form->findings, [&](QDialog* f) {
                activate(f);
                findingsShown = boxstates::of(f);
                click(f, "cmdOK");
            });
            click(w, "cmdNext");

            host->once(form->history, [&](QDialog* h) {
                activate(h);
                historyShown = boxstates::of(h);
                click(h, "cmdSave");
                QTRY_VERIFY(!h->isVisible());
            });
            click(w, "cmdView");

            activate(w);
            msgs->answer(MsgResult::OK);
            click(w, "cmdSave");
            QTRY_VERIFY(!w->isVisible());
        });
        QCOMPARE(examShown, examTyped);
        QCOMPARE(findingsShown, findingsTyped);
        QCOMPARE(historyShown, historyTyped);
        QCOMPARE(msgs->texts(), QStringList{"Data successfully saved."});
        QCOMPARE(form->stored(db, idNum, hospNum), stored);
    }
};

QTEST_MAIN(TestFlowAbroadResults)
#include "test_flow_abroad_results.moc"
