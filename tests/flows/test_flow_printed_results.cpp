// From an examination window to its printed form, on a fresh demo database,
// through the real windows as a clerk works them by keys: the menu's entry
// finds a pending request, a few values of their own (a name-like remark, a
// number-like text, a blood pressure, a finding with an apostrophe) are
// typed into boxes that the printed form shows, and "Save and &Print" saves
// the result and shows its form. Every typed value must be printed exactly
// as typed, beside the patient's name, and be held by the stored row by the
// time the form is shown.
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/AllWindows.h"
#include "tests/support/Controls.h"
#include "tests/support/FlowSession.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/PendingRequest.h"
#include "tests/support/TestDb.h"

#include <QPushButton>
#include <QtTest>

using controls::activate;
using controls::altKey;
using controls::child;
using controls::click;
using controls::type;

namespace {

// A text typed into a box of the examination window or, with `findings`,
// of the findings window its "cmdNext" opens; `printedAs` is the text with
// its label where the form prints the box under a label of its own.
struct Typed {
    bool findings;
    QString box;
    QString text;
    QString printedAs = {};
};

// One examination window that prints its result.
struct PrintedForm {
    MenuId entry;
    QString exam;
    QString findings;     // the findings window; empty: none is opened
    QString pendingSql;   // a pending request: ControlNum, HospNum, IDNum, LastName, FirstName
    QString table;        // the stored result, by IDNum
    QList<Typed> typed;
    QStringList templates;   // the printed forms, in the order their viewers show them
};

// The company's newest pending request without a result in `table`.
QString clientPending(const char* account, const char* table)
{
    return QStringLiteral("SELECT r.ControlNum, r.HospNum, r.IDNum, m.LastName, m.FirstName FROM Bravik..tbBravikRequest r "
                          "JOIN Patient_Data..tbMaster m ON m.HospNum = r.HospNum "
                          "WHERE r.AccountNum = '%1' AND IFNULL(r.Status, '') = '' "
                          "AND NOT EXISTS (SELECT 1 FROM Bravik..%2 p WHERE p.IDNum = r.IDNum) "
                          "ORDER BY r.TransDate DESC, r.IDNum LIMIT 1")
        .arg(QLatin1String(account), QLatin1String(table));
}

// The values every form gets, where its boxes allow (typed in capitals, as
// some windows turn every typed letter to a capital).
const QString kName = QStringLiteral("MA. LUISA STA. ANA");
const QString kNumber = QStringLiteral("054");
const QString kPressure = QStringLiteral("160/100");
const QString kFinding = QStringLiteral("BELL'S PALSY");

const QList<PrintedForm>& forms()
{
    static const QList<PrintedForm> all{
        // An annual examination: its form prints the annual impression.
        {MenuId::AnnualPE, QStringLiteral("frmPhysicalExamination"), QStringLiteral("frmResultEntry"),
         QStringLiteral("SELECT r.ControlNum, r.HospNum, r.IDNum, r.LastName, r.FirstName FROM Bravik..tbBravikRequest r "
                        "WHERE COALESCE(r.Status, '') <> 'C' AND r.CaseType IN ('P', 'A') "
                        "AND NOT EXISTS (SELECT 1 FROM Bravik..tbPhysicalExamination p WHERE p.IDNum = r.IDNum) "
                        "AND (SELECT COUNT(*) FROM Bravik..tbBravikRequest o WHERE o.ControlNum = r.ControlNum) = 1 "
                        "ORDER BY r.IDNum LIMIT 1"),
         QStringLiteral("tbPhysicalExamination"),
         {{false, "txtComplaints", kName}, {false, "txtWt", kNumber}, {false, "txtBP", kPressure},
          {false, "txtPast", kFinding}, {true, "txtAPEImpression", QStringLiteral("O'BRIEN'S SIGN")}},
         QStringList{"PhysicalExamForm"}},
        {MenuId::Pyrond, QStringLiteral("frmPEPyrond"), QStringLiteral("frmExamPyrond"), clientPending("P19", "tbPEPyrond"),
         QStringLiteral("tbPEPyrond"),
         {{false, "txtPosition", kName}, {false, "txtWt", kNumber}, {false, "txtBP", kPressure},
          {false, "txtEyeFind", kFinding}, {true, "txtRemarks", QStringLiteral("O'NEIL TO REVIEW")}},
         QStringList{"PyrondForm"}},
        {MenuId::Dastrel, QStringLiteral("frmPEDastrel"), QStringLiteral("frmExamDastrel"), clientPending("C2", "tbPEDastrel"),
         QStringLiteral("tbPEDastrel"),
         {{false, "txtPosition", kName}, {false, "txtWt", kNumber}, {false, "txtSis", QStringLiteral("160"), QStringLiteral("S 160")},
          {false, "txtDia", QStringLiteral("100"), QStringLiteral("D 100")}, {false, "txtOperations", kFinding},
          {true, "txtHeart", QStringLiteral("O'HARA'S")}},
         QStringList{"DastrelForm"}},
        {MenuId::KVN, QStringLiteral("frmPEKelvadon"), QString(), clientPending("M9", "tbPEKelvadon"),
         QStringLiteral("tbPEKelvadon"),
         {{false, "txtRemarks", kName}, {false, "txtWt", kNumber}, {false, "txtBP", kPressure},
          {false, "txtDiseases", kFinding}},
         QStringList{"KVNForm"}},
        {MenuId::Lisoma, QStringLiteral("frmPELisoma"), QStringLiteral("frmExamLisoma"), clientPending("LISO", "tbPELisoma"),
         QStringLiteral("tbPELisoma"),
         {{false, "txtBuilt", QStringLiteral("STOCKY")}, {false, "txtWt", kNumber}, {false, "txtBP", kPressure},
          {true, "txtOthers", kName}, {true, "txtRemarks", kFinding}},
         QStringList{"LisomaForm", "LisomaFormBackPart"}},
        {MenuId::Taiwan, QStringLiteral("frmPETaiwan"), QStringLiteral("frmExamTaiwan"),
         QStringLiteral("SELECT r.ControlNum, r.HospNum, r.IDNum, r.LastName, r.FirstName FROM Bravik..tbBravikRequest r "
                        "WHERE COALESCE(r.Status, '') = '' AND r.CaseType = 'P' "
                        "AND NOT EXISTS (SELECT 1 FROM Bravik..tbBravikTaiwanResult t WHERE t.HospNum = r.HospNum) "
                        "AND NOT EXISTS (SELECT 1 FROM Bravik..tbPhysicalExamination p WHERE p.IDNum = r.IDNum) "
                        "AND (SELECT COUNT(*) FROM Bravik..tbBravikRequest o WHERE o.ControlNum = r.ControlNum) = 1 "
                        "ORDER BY r.IDNum LIMIT 1"),
         QStringLiteral("tbBravikTaiwanResult"),
         {{false, "txtPulseRemarks", kName}, {false, "txtWt", kNumber}, {false, "txtBlood", kPressure},
          {false, "txtHTRemarks", kFinding}, {true, "txtRemarks", QStringLiteral("O'NEIL CLINIC")}},
         QStringList{"TaiwanForm_New"}},
        {MenuId::OtherCountry, QStringLiteral("frmPEOtherCountry"), QStringLiteral("frmExamOtherCountry"),
         QStringLiteral("SELECT r.ControlNum, r.HospNum, r.IDNum, r.LastName, r.FirstName FROM Bravik..tbBravikRequest r "
                        "WHERE COALESCE(r.Status, '') = '' AND r.CaseType = 'O' "
                        "AND NOT EXISTS (SELECT 1 FROM Bravik..tbBravikOtherCountryResult o WHERE o.HospNum = r.HospNum) "
                        "AND NOT EXISTS (SELECT 1 FROM Bravik..tbBravikOtherMedHistory h WHERE h.HospNum = r.HospNum) "
                        "ORDER BY r.IDNum LIMIT 1"),
         QStringLiteral("tbBravikOtherCountryResult"),
         {{false, "txtBuilt", QStringLiteral("STOCKY")}, {false, "txtWt", kNumber}, {false, "txtBP", kPressure},
          {true, "txtRemarks", kName}, {true, "txtRecommendations", kFinding}},
         QStringList{"OtherCountries"}},
    };
    return all;
}

// Types `typed`'s values meant for this window and checks that each box took it whole.
void typeValues(QWidget* w, const QList<Typed>& typed, bool findings)
{
    for (const Typed& t : typed) {
        if (t.findings != findings)
            continue;
        type(w, t.box, t.text);
        if (auto* plain = w->findChild<QPlainTextEdit*>(t.box))
            QCOMPARE(plain->toPlainText(), t.text);
        else
            QCOMPARE(child(w, t.box)->text(), t.text);
    }
}

// The findings window's button that confirms it ("&Ok" or "&OK").
QAbstractButton* okButton(QWidget* w)
{
    for (const char* name : {"cmdOk", "cmdOK"})
        if (auto* b = w->findChild<QAbstractButton*>(QLatin1String(name)))
            return b;
    qFatal("no OK button in %s", qPrintable(w->objectName()));
    return nullptr;
}

} // namespace

class TestFlowPrintedResults : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoWindows> demo;
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MsgQueue> msgs;

private slots:
    void init()
    {
        demo = std::make_unique<DemoWindows>(QStringLiteral("ADMIN"));
        host = std::make_unique<ScriptedHost>();
        msgs = std::make_unique<MsgQueue>();
    }

    void cleanup() { endFlowSession(demo, host, msgs); }

    void typedValuesPrinted_data()
    {
        QTest::addColumn<int>("form");
        const char* names[] = {"general", "Pyrond", "Dastrel", "Kelvadon", "Lisoma", "Taiwan", "other country"};
        for (int i = 0; i < forms().size(); ++i)
            QTest::newRow(names[i]) << i;
    }

    void typedValuesPrinted()
    {
        QFETCH(int, form);
        const PrintedForm& f = forms()[form];
        TestDb& db = demo->db;
        const Recordset request = db.exec(f.pendingSql);
        QVERIFY(!request.isEmpty());
        const QString idNum = request.text(2);
        const QString storedSql = QStringLiteral("SELECT * FROM Bravik..%1 WHERE IDNum = ?").arg(f.table);

        // Each printed form: its text, the ID number among its parameters,
        // and the stored row as it stands while the form is shown.
        QStringList printed, templates, storedAtPrint;
        QList<bool> idGiven;
        host->on(QStringLiteral("frmReportView"), [&](QDialog* v) {
            QVERIFY(Globals::objReport && Globals::objReport->document());
            printed << Globals::objReport->document()->toPlainText();
            templates << Globals::objReport->name();
            bool given = false;
            for (int i = 0; i < Globals::objReport->parameterCount(); ++i)
                given = given || Globals::objReport->parameterText(i).trimmed() == idNum;
            idGiven << given;
            storedAtPrint = db.rowTexts(storedSql, {idNum});
            v->close();
        });

        pending::openRequest(*host, f.entry, f.exam, request, [&](QDialog* w) {
            typeValues(w, f.typed, false);
            if (!f.findings.isEmpty()) {
                bool done = false;
                host->once(f.findings, [&](QDialog* sub) {
                    activate(sub);
                    typeValues(sub, f.typed, true);
                    okButton(sub)->click();
                    QTRY_VERIFY(!sub->isVisible());
                    done = true;
                });
                click(w, QStringLiteral("cmdNext"));
                QVERIFY(done);
                activate(w);
            }
            QCOMPARE(child<QPushButton>(w, "cmdPrint")->text(), QStringLiteral("Save and &Print"));
            altKey(w, Qt::Key_P);
            QTRY_VERIFY(!w->isVisible());
        });
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(templates, f.templates);
        QVERIFY(!idGiven.contains(false));

        const QString all = printed.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(request.text(3)) && all.contains(request.text(4)), qPrintable(all));
        const QStringList stored = db.rowTexts(storedSql, {idNum});
        QVERIFY(!stored.isEmpty());
        QCOMPARE(storedAtPrint, stored);
        QStringList missing, notStored;
        for (const Typed& t : f.typed) {
            // Whole, not a part of a longer word or number.
            const QString expected = t.printedAs.isEmpty() ? t.text : t.printedAs;
            if (!all.contains(QRegularExpression(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(expected)
                                                 + QStringLiteral("(?!\\w)"))))
                missing << t.box + QLatin1Char('=') + t.text;
            if (!stored.filter(QRegularExpression(QLatin1Char('=') + QRegularExpression::escape(t.text) + QLatin1Char('$'))).size())
                notStored << t.box + QLatin1Char('=') + t.text;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not printed as typed: ") + missing.join(", ") + "\n" + all));
        QVERIFY2(notStored.isEmpty(), qPrintable(QStringLiteral("not stored as typed: ") + notStored.join(", ")));
    }
};

QTEST_MAIN(TestFlowPrintedResults)
#include "test_flow_printed_results.moc"
