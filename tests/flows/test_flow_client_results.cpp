// The annual examination of each client company from request to reopening,
// on a fresh demo database, through the real windows as a clerk works them
// by keys: the company's "Annual P.E. Result Entry" finds a pending request
// by last name, the examination and its findings sub-form are filled (every
// open box typed with a value of its own, every option group and check box
// set, the date typed, the department head picked from the doctors' list)
// and saved with "&Save"; the company's "Annual P.E. Result Inquiry/Update"
// then finds the patient, reopens the stored result, which shows every value
// in the box it was typed into, and saves it again without a change, which
// leaves the stored row as it was.
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "client_exams/ClientExamWindow.h"
#include "client_exams/frmSearchCompany.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/db/MenuCatalogue.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "tests/support/AllWindows.h"
#include "tests/support/Controls.h"
#include "tests/support/FlowSession.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QMap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

using controls::activate;
using controls::altKey;
using controls::child;
using controls::click;

namespace {

// One client's windows, menu items, stored table and the options set apart:
// those that only mirror a text of the form (their choice follows what is
// typed) and those left without an answer (-1).
struct Client {
    MenuId entry;
    MenuId result;
    QString account;          // the company's requests
    QString window;           // the examination window
    QString subForm;          // its findings sub-form; empty: none
    QString table;            // Bravik..<table> keeps the result
    QMap<QString, int> fixedOptions;
};

const Client& client(const QString& name)
{
    static const QMap<QString, Client> clients{
        {QStringLiteral("Pyrond"),
         {MenuId::Pyrond, MenuId::PyrondResult, QStringLiteral("P19"), QStringLiteral("frmPEPyrond"),
          QStringLiteral("frmExamPyrond"), QStringLiteral("tbPEPyrond"),
          {{QStringLiteral("optBT"), -1}, {QStringLiteral("optStress"), -1}}}},
        {QStringLiteral("Dastrel"),
         {MenuId::Dastrel, MenuId::DastrelResult, QStringLiteral("C2"), QStringLiteral("frmPEDastrel"),
          QStringLiteral("frmExamDastrel"), QStringLiteral("tbPEDastrel"), {}}},
        // The X-ray finding option says whether the finding box holds a text.
        {QStringLiteral("Kelvadon"),
         {MenuId::KVN, MenuId::KVNResult, QStringLiteral("M9"), QStringLiteral("frmPEKelvadon"), QString(),
          QStringLiteral("tbPEKelvadon"), {{QStringLiteral("optXrayFind"), 1}}}},
        // The X-ray finding, blood count, urinalysis and stool options say
        // whether their boxes hold a text.
        {QStringLiteral("Lisoma"),
         {MenuId::Lisoma, MenuId::LisomaResult, QStringLiteral("LISO"), QStringLiteral("frmPELisoma"),
          QStringLiteral("frmExamLisoma"), QStringLiteral("tbPELisoma"),
          {{QStringLiteral("optXrayFind"), 1}, {QStringLiteral("optCBC"), 0}, {QStringLiteral("optUrine"), 0},
           {QStringLiteral("optStool"), 0}}}},
    };
    return *clients.find(name);
}

// Boxes the opener or a doctor pick writes: never typed.
bool writtenByOthers(const QString& name)
{
    static const QStringList names{"txtSname", "txtFname", "txtMname", "txtHospNo", "txtIDNum", "txtContNo",
                                   "txtTransNo", "txtECode", "txtExaminer", "txtHCode", "txtDeptHead"};
    return names.contains(name);
}

// The medical examiner's and the department head's codes and names.
QStringList doctorBoxes()
{
    return {QStringLiteral("txtECode"), QStringLiteral("txtExaminer"), QStringLiteral("txtHCode"),
            QStringLiteral("txtDeptHead")};
}

bool inDatePicker(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const DatePicker*>(p))
            return true;
    return false;
}

// The one-line boxes of `w` a person types into, in the order of the form.
QList<QLineEdit*> typedBoxes(QWidget* w)
{
    QList<QLineEdit*> out;
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
        if (box->objectName().isEmpty() || box->objectName().startsWith(QLatin1String("qt_")) || box->isReadOnly()
            || !box->isEnabled() || !box->isVisibleTo(w) || inDatePicker(box) || writtenByOthers(box->objectName()))
            continue;
        out << box;
    }
    return out;
}

// The option groups of `w` by base name ("optXray" for "optXray(0)", ...),
// in the order of the form.
QStringList optionBases(QWidget* w)
{
    static const QRegularExpression arrayName(QStringLiteral("^(.+)\\((\\d+)\\)$"));
    QStringList bases;
    for (QRadioButton* b : w->findChildren<QRadioButton*>()) {
        const QRegularExpressionMatch m = arrayName.match(b->objectName());
        if (m.hasMatch() && !bases.contains(m.captured(1)))
            bases << m.captured(1);
    }
    return bases;
}

int optionCount(QWidget* w, const QString& base)
{
    int n = 0;
    while (w->findChild<QRadioButton*>(OptionGroup::arrayName(base, n)))
        ++n;
    return n;
}

// The option of a group that is on, -1 when none is.
int optionShown(QWidget* w, const QString& base)
{
    for (int i = 0; i < optionCount(w, base); ++i)
        if (w->findChild<QRadioButton*>(OptionGroup::arrayName(base, i))->isChecked())
            return i;
    return -1;
}

// A text of its own for the `n`th box typed: two characters unique to it,
// then a quote, the box's name in mixed case and a blank, as much as the
// box takes. Some teeth of a dental chart are marked with a blank, which is
// kept as typed.
QString ownText(const QLineEdit* box, int n)
{
    const bool tooth = box->objectName().startsWith(QLatin1String("txtUpper"))
                       || box->objectName().startsWith(QLatin1String("txtLower"));
    if (tooth && n % 5 == 0)
        return QStringLiteral(" ");
    static const QString digits = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const QString code = box->maxLength() == 1
                             ? QString(digits[n % digits.size()])
                             : QString(digits[(n / digits.size()) % digits.size()]) + digits[n % digits.size()];
    // Cut to the box, it never ends in a blank: the save drops those.
    return (code + QLatin1Char('\'') + box->objectName().mid(3) + QStringLiteral(" o'k")).left(box->maxLength()).trimmed();
}

// What a window shows, as "name=value": every box named in `boxes`, every
// option group, every check box and the examination date.
QStringList shown(QWidget* w, const QStringList& boxes)
{
    QStringList out;
    for (const QString& name : boxes)
        out << name + QLatin1Char('=') + ClientExams::textOfBox(w, name);
    for (const QString& base : optionBases(w))
        out << base + QLatin1Char('=') + QString::number(optionShown(w, base));
    for (QCheckBox* c : w->findChildren<QCheckBox*>())
        out << c->objectName() + QLatin1Char('=') + (c->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    if (auto* date = w->findChild<DatePicker*>(QStringLiteral("dtExamDate")))
        out << QStringLiteral("dtExamDate=") + date->date().toString(QStringLiteral("MM/dd/yyyy"));
    return out;
}

// Fills `w` as a person does, and returns the names of the boxes typed: the
// date typed, every option group set (the `k`th group to option k+1, so that
// no two neighbours agree, or as `fixed` says, -1 for none), the last check box ticked,
// every open one-line box typed with a text of its own and every many-line
// box typed with two lines.
QStringList fill(QWidget* w, const QMap<QString, int>& fixed, int& counter)
{
    if (auto* date = w->findChild<DatePicker*>(QStringLiteral("dtExamDate"))) {
        date->lineEdit()->setFocus();
        QTest::keyClicks(date->lineEdit(), QStringLiteral("11202026"));
    }
    const QStringList bases = optionBases(w);
    for (int k = 0; k < bases.size(); ++k) {
        const int option = fixed.value(bases[k], (k + 1) % optionCount(w, bases[k]));
        if (option < 0)   // no answer: a double-click clears the pair
            controls::doubleClick(w, OptionGroup::arrayName(bases[k], 0));
        else
            click(w, OptionGroup::arrayName(bases[k], option));
    }
    const QList<QCheckBox*> checks = w->findChildren<QCheckBox*>();
    if (!checks.isEmpty())
        click(w, checks.last()->objectName());

    QStringList names;
    for (QLineEdit* box : typedBoxes(w)) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, ownText(box, counter++));
        names << box->objectName();
    }
    for (QPlainTextEdit* box : w->findChildren<QPlainTextEdit*>()) {
        if (box->isReadOnly() || !box->isVisibleTo(w))
            continue;
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, QStringLiteral("FIRST LINE OF ") + box->objectName().mid(3).toUpper());
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("SECOND LINE"));
        names << box->objectName();
    }
    return names;
}

// The option groups of `w` that `fixed` names show the option set apart.
void checkFixed(QWidget* w, const QMap<QString, int>& fixed)
{
    const QStringList bases = optionBases(w);
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
        if (bases.contains(it.key()))
            QCOMPARE(optionShown(w, it.key()), it.value());
}

// The department head picked with "..." from the doctors' list, by typing
// the doctor's code into its filter.
void pickDeptHead(ScriptedHost& host, QWidget* w, const QString& doctor)
{
    bool picked = false;
    host.once(QStringLiteral("frmCodeSearchList"), [&](QDialog* d) {
        auto* list = qobject_cast<frmCodeSearchList*>(d);
        QTest::keyClicks(list->txtSearch, doctor);
        QTest::keyClick(list->txtSearch, Qt::Key_Return);
        picked = true;
    });
    click(w, QStringLiteral("cmdDeptHead"));
    QVERIFY(picked);
    QCOMPARE(child(w, QStringLiteral("txtHCode"))->text(), doctor);
}

// Moves the current row of a focused list down by keys to the row whose
// column `col` holds `text`.
void downTo(FlexGrid* list, int col, const QString& text)
{
    for (int tries = 0; tries < list->Rows() && list->TextMatrix(list->Row(), col).trimmed() != text; ++tries)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->TextMatrix(list->Row(), col).trimmed(), text);
}

} // namespace

class TestFlowClientResults : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoWindows> demo;
    TestDb* db = nullptr;
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MsgQueue> msgs;

    // Every column of the stored result, without the time it was saved.
    QStringList storedRow(const QString& table, const QString& idNum)
    {
        QStringList out = db->rowTexts(QStringLiteral("SELECT * FROM Bravik..%1 WHERE IDNum = ?").arg(table), {idNum});
        out.removeIf([](const QString& c) { return c.startsWith(QLatin1String("SavedAt=")); });
        return out;
    }

private slots:
    void init()
    {
        demo = std::make_unique<DemoWindows>();
        db = &demo->db;
        host = std::make_unique<ScriptedHost>();
        msgs = std::make_unique<MsgQueue>();
    }

    void cleanup()
    {
        db = nullptr;
        endFlowSession(demo, host, msgs);
    }
    void enteredThenReopenedWhole_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Pyrond", "Dastrel", "Kelvadon", "Lisoma"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void enteredThenReopenedWhole()
    {
        QFETCH(QString, name);
        const Client& c = client(name);

        // The company's newest pending request that has no result yet.
        const Recordset pending = db->exec(
            QStringLiteral("SELECT r.IDNum, r.HospNum, m.LastName, IFNULL(r.DoctorID, '') FROM Bravik..tbBravikRequest r "
                           "JOIN Patient_Data..tbMaster m ON m.HospNum = r.HospNum "
                           "WHERE r.AccountNum = ? AND IFNULL(r.Status, '') = '' "
                           "AND NOT EXISTS (SELECT 1 FROM Bravik..%1 p WHERE p.IDNum = r.IDNum) "
                           "ORDER BY r.TransDate DESC, r.IDNum LIMIT 1").arg(c.table),
            {c.account});
        QVERIFY(!pending.isEmpty());
        const QString idNum = pending.text(0), hospNum = pending.text(1), lastName = pending.text(2);
        const QString deptHead = db->scalar(
            QStringLiteral("SELECT DoctorID FROM Build_file..tbCoDoctor WHERE Status = 'A' AND DoctorID <> ? ORDER BY DoctorID DESC LIMIT 1"),
            {pending.text(3)});
        QVERIFY(!deptHead.isEmpty());

        // ---- Annual P.E. Result Entry -------------------------------------
        QStringList typedWindow, typedSub, expectWindow, expectSub;
        bool saved = false;
        int counter = 0;
        host->once(QStringLiteral("frmSearchCompany"), [&](QDialog* s) {
            auto* search = qobject_cast<frmSearchCompany*>(s);
            activate(search);
            QTest::keyClicks(search->txtLastName, lastName);
            QTest::keyClick(search->txtLastName, Qt::Key_Return);
            QTest::keyClick(search->txtLastName, Qt::Key_Down);   // into the list
            QVERIFY(search->grdPatient->hasFocus());
            downTo(search->grdPatient, 9, idNum);
            host->once(c.window, [&](QDialog* w) {
                activate(w);
                QCOMPARE(ClientExams::textOfBox(w, QStringLiteral("txtIDNum")).trimmed(), idNum);
                typedWindow = fill(w, c.fixedOptions, counter);
                checkFixed(w, c.fixedOptions);
                if (c.subForm.isEmpty()) {
                    pickDeptHead(*host, w, deptHead);
                    typedWindow << doctorBoxes();
                }
                if (!c.subForm.isEmpty()) {
                    host->once(c.subForm, [&](QDialog* sub) {
                        activate(sub);
                        typedSub = fill(sub, c.fixedOptions, counter);
                        checkFixed(sub, c.fixedOptions);
                        pickDeptHead(*host, sub, deptHead);
                        typedSub << doctorBoxes();
                        expectSub = shown(sub, typedSub);
                        altKey(sub, Qt::Key_O);   // "&Ok"
                        QTRY_VERIFY(!sub->isVisible());
                    });
                    altKey(w, Qt::Key_R);   // "&Result Entry"
                    QTRY_VERIFY(!typedSub.isEmpty());
                    activate(w);
                }
                expectWindow = shown(w, typedWindow);
                msgs->answer(MsgResult::OK);
                altKey(w, Qt::Key_S);   // "&Save"
                QTRY_VERIFY(!w->isVisible());
                saved = true;
            });
            QTest::keyClick(search->grdPatient, Qt::Key_Return);
            QVERIFY(saved);
            activate(search);
            altKey(search, Qt::Key_C);   // "&Close"
            QTRY_VERIFY(!search->isVisible());
        });
        MenuCommands::run(c.entry);
        QVERIFY(saved);
        QCOMPARE(msgs->texts(), QStringList{"Data successfully saved."});
        const QStringList stored = storedRow(c.table, idNum);
        QVERIFY2(!stored.isEmpty(), "no result stored");

        // ---- Annual P.E. Result Inquiry/Update ----------------------------
        bool reopened = false, checked = false;
        host->once(QStringLiteral("frmSearchCompanyResult"), [&](QDialog* s) {
            auto* search = qobject_cast<frmSearchCompanyResult*>(s);
            activate(search);
            QTest::keyClicks(search->txtLastName, lastName);
            QTest::keyClick(search->txtLastName, Qt::Key_Return);
            QTest::keyClick(search->txtLastName, Qt::Key_Down);   // into the patients
            downTo(search->grdPatient, 5, hospNum);
            QTest::keyClick(search->grdPatient, Qt::Key_Return);
            search->grdResults->setFocus(Qt::TabFocusReason);
            downTo(search->grdResults, 1, idNum);
            host->once(c.window, [&](QDialog* w) {
                activate(w);
                QCOMPARE(shown(w, typedWindow), expectWindow);
                if (!c.subForm.isEmpty()) {
                    host->once(c.subForm, [&](QDialog* sub) {
                        activate(sub);
                        QCOMPARE(shown(sub, typedSub), expectSub);
                        altKey(sub, Qt::Key_O);
                        QTRY_VERIFY(!sub->isVisible());
                        checked = true;
                    });
                    altKey(w, Qt::Key_R);
                    QTRY_VERIFY(checked);
                    activate(w);
                }
                msgs->answer(MsgResult::OK);
                altKey(w, Qt::Key_S);
                QTRY_VERIFY(!w->isVisible());
                reopened = true;
            });
            QTest::keyClick(search->grdResults, Qt::Key_Return);
            QVERIFY(reopened);
            // Listed again once the window has closed.
            QStringList listed;
            for (int row = 1; row < search->grdResults->Rows(); ++row)
                listed << search->grdResults->TextMatrix(row, 1).trimmed();
            QVERIFY2(listed.contains(idNum), qPrintable(listed.join(", ")));
            activate(search);
            altKey(search, Qt::Key_C);
            QTRY_VERIFY(!search->isVisible());
        });
        MenuCommands::run(c.result);
        QVERIFY(reopened);
        QCOMPARE(msgs->texts(), (QStringList{"Data successfully saved.", "Data successfully saved."}));
        QCOMPARE(storedRow(c.table, idNum), stored);
    }
};

QTEST_MAIN(TestFlowClientResults)
#include "test_flow_client_results.moc"
