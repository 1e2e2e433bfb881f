/*
 * Finds patients, lists their stored results and reopens a chosen result. Patient searches go
 * through SearchBeside, which runs the search procedure beside the window and shows the count in
 * lblNumber. The result list calls the same procedure directly, using the result-list mode of the
 * loader registered for Globals::strMenuMode. The key box that gets the focus sets m_kind, and
 * cmdSearch_Click sends it unless the mode fixes its own kind; the company panel searches by
 * account number instead. Choosing a patient lists their results, and double-clicking a result
 * drops any pending search, opens the result through the loader, then lists the results again.
 */
#include "general_results/frmSearchResult.h"
#include "ui_frmSearchResult.h"

#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "general_results/GeneralResultsUi.h"
#include "general_results/PhysicalExamRecord.h"
#include "general_results/ResultLoaders.h"
#include "general_results/frmPhysicalExamination.h"
#include "general_results/frmResultEntry.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/SearchBeside.h"
#include "platform/ui/StoredText.h"
#include "platform/user/CurrentUser.h"

#include <QCheckBox>
#include "platform/ui/DatePicker.h"
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLayout>
#include <QSignalBlocker>

using PhysicalExamRecord::trimBlanks;

// The blank first section titles column 0, so column 1 is IDNum, which resultKey reads; columns 4,
// 6 and 7 are read by LoadPhysicalExamResult.
const QString frmSearchResult::kGeneralHeading = QStringLiteral(
    "   |IDNum         |Examination Date                         |Status             |Medical Examiner                      ");
const QString frmSearchResult::kTaiwanHeading = QStringLiteral(
    "   |IDNum         |Examination Date                             |Remarks                                                         ");

namespace {

// The width the patient and result lists are given at the least.
constexpr int kListWidth = 760;

// Column 0 is blank, so Hospital No. is column 5, the cell patientHospNum reads.
const QString kPatientHeading = QStringLiteral(
    "   |Last Name             |First Name            |Middle Name       |Control No.  |Hospital No. ");
// The empty section before the first bar is column 0, hidden below; column 2 (Company) is matched
// by grdCompany_KeyPress and column 3 (Account No.) is sent by grdCompany_DblClick.
const QString kCompanyHeading = QStringLiteral("|Code     |Company                                       |Account No.  ");
// The company panel grows to at most this for its columns.
constexpr int kCompanyListWidth = 480;

// Every query and call in this window goes through the global current connection.
Connection& db()
{
    return Globals::currentConnection();
}

// The six values in the order the search procedure takes them; the first picks the kind of search,
// e.g. "3" with only the account filled for a company search.
QVariantList searchValues(const QString& mode, const QString& last, const QString& first, const QString& hosp,
                          const QString& control, const QString& account)
{
    return {mode, last, first, hosp, control, account};
}

// Patient searches and result lists share this procedure; only the mode value and the filled
// fields differ.
Recordset searchResult(Connection& conn, const QVariantList& values)
{
    return conn.call(QStringLiteral("Bravik..spBrv_SearchResult"), values);
}

// The patients a search finds, read beside the window.
BesideCall::Read patientSearch(const QVariantList& values)
{
    // The values are captured by copy, so the read stays valid when SearchBeside runs it later.
    return [values](Connection& conn) { return searchResult(conn, values); };
}

} // namespace

frmSearchResult::frmSearchResult(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmSearchResult>())
{
    // A window that only shows or picks: Escape closes it.
    setEscapeCloses();
    ui->setupUi(this);
    txtLastName = ui->txtLastName;
    txtFirstName = ui->txtFirstName;
    txtHospNo = ui->txtHospNo;
    txtControlNo = ui->txtControlNo;
    cmdSearch = ui->cmdSearch;
    cmdClose = ui->cmdClose;
    lblGo = ui->lblGo;
    lblBack = ui->lblBack;
    lblNumber = ui->lblNumber;
    pctCompany = ui->pctCompany;
    grdCompany = ui->grdCompany;
    grdPatient = ui->grdPatient;
    grdResults = ui->grdResults;

    // The dash is the "not searched by" marker that focusRule also writes; onLoad then clears the
    // last-name box through focusRule.
    txtLastName->setText(QStringLiteral("-"));
    txtHospNo->setText(QStringLiteral("-"));
    txtControlNo->setText(QStringLiteral("-"));
    lblBack->setCursor(Qt::PointingHandCursor);
    lblGo->setCursor(Qt::PointingHandCursor);

    for (FlexGrid* grid : {grdPatient, grdResults})
        grid->setMinimumWidth(kListWidth);
    // The company panel is as wide as its titled columns. Hidden, it takes
    // no room: the lists have what the search boxes leave them, and give the
    // panel its room when it is shown (the window keeps its size).
    grdCompany->setFormatString(kCompanyHeading);
    grdCompany->setColumnHidden(0, true);
    grdCompany->showAllColumns(kCompanyListWidth);
    grdPatient->setMinimumHeight(200);
    grdResults->setMinimumHeight(160);
    grdCompany->setMinimumHeight(200);
    grdPatient->setFormatString(kPatientHeading);
    grdResults->setFormatString(kGeneralHeading);

    // Enter (13) starts a search and is swallowed by returning 0; every other key passes through
    // ModFunc::UpperCaseKey. The event filter applies the focus rules.
    for (QLineEdit* box : {txtLastName, txtFirstName, txtHospNo, txtControlNo}) {
        box->installEventFilter(this);
        installKeyFilter(box, [this](int key) {
            if (key == 13) {
                runGuarded([this] { cmdSearch_Click(); });
                return 0;
            }
            return ModFunc::UpperCaseKey(key);
        });
    }
    // QLabel has no click signal, so lblBack's click is taken from its mouse release in
    // eventFilter; grdCompany is filtered for its letter keys.
    grdCompany->installEventFilter(this);
    lblBack->installEventFilter(this);

    m_search = new SearchBeside(this, grdPatient);
    m_search->countIn(lblNumber);
    connect(cmdSearch, &QPushButton::clicked, this, guarded([this] { cmdSearch_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this, guarded([this] { cmdClose_Click(); }));
    // lblGo fires only through linkActivated, so its text must hold a link.
    connect(lblGo, &QLabel::linkActivated, this, guarded([this] { lblGo_Click(); }));
    connect(grdCompany, &FlexGrid::gridDoubleClicked, this, guarded([this] { grdCompany_DblClick(); }));
    // Clicking, entering a cell and pressing Return on the patient list all list that patient's
    // results.
    connect(grdPatient, &FlexGrid::gridClicked, this, guarded([this] { grdPatient_Select(); }));
    connect(grdPatient, &FlexGrid::enterCell, this, guarded([this] { grdPatient_Select(); }));
    connect(grdPatient, &FlexGrid::returnPressed, this, guarded([this] { grdPatient_Select(); }));
    connect(grdResults, &FlexGrid::gridDoubleClicked, this, guarded([this] { grdResults_DblClick(); }));

    GeneralResultsUi::fixedDialog(this);
}

frmSearchResult::~frmSearchResult() = default;

// Looked up on every call, so it follows the current menu mode; a null result means no loader is
// registered, and callers then do nothing.
const ResultLoader* frmSearchResult::loader() const
{
    return ResultLoaders::find(Globals::strMenuMode);
}

// Each load starts with the company panel hidden, an empty patient list, a count of 0 and an empty
// result list.
void frmSearchResult::onLoad()
{
    pctCompany->hide();
    grdCompany->bind(db().execute(QStringLiteral(
        "SELECT CompanyID AS Code, Company, Accountnum FROM BUILD_FILE..tbCoCompany WHERE Status = 'A' ORDER BY Company")));
    grdCompany->setFormatString(kCompanyHeading);
    // Hiding again after the new bind and format keeps the empty leading column hidden.
    grdCompany->setColumnHidden(0, true);
    // Long names take the room of the titles' blanks first. The hidden
    // panel's new width reaches the window's layout now, not when it is shown.
    grdCompany->fitColumnsToText();
    grdCompany->showAllColumns(kCompanyListWidth);
    pctCompany->layout()->invalidate();
    pctCompany->updateGeometry();
    {
        // Signals are blocked so that emptying the list does not fire enterCell and run a result
        // query.
        const QSignalBlocker block(grdPatient);
        grdPatient->bind(Recordset());
        grdPatient->setFormatString(kPatientHeading);
    }
    lblNumber->setText(QStringLiteral("0"));
    emptyResults(kGeneralHeading);
    // focusRule is also called directly, so the kind and dashes are set even if no focus event
    // arrives.
    txtLastName->setFocus(Qt::OtherFocusReason);
    focusRule(txtLastName);
}

// The search kind follows the box the person moves into; the other key
// boxes read "-" (not searched by). Focus that merely comes back to the
// window (when a window opened from here closes) changes nothing.
void frmSearchResult::focusRule(QLineEdit* box)
{
    // Example: moving into the control number box sets kind "1", puts "-" in last name and
    // hospital number, and clears the control number for typing. The first-name box leaves last
    // name untouched, so kind "2" searches by both names.
    const QString dash = QStringLiteral("-");
    if (box == txtLastName) {
        m_kind = QStringLiteral("0");
        txtLastName->clear();
        txtHospNo->setText(dash);
        txtControlNo->setText(dash);
    } else if (box == txtHospNo) {
        m_kind = QStringLiteral("0");
        txtLastName->setText(dash);
        txtHospNo->clear();
        txtControlNo->setText(dash);
    } else if (box == txtControlNo) {
        m_kind = QStringLiteral("1");
        txtLastName->setText(dash);
        txtHospNo->setText(dash);
        txtControlNo->clear();
    } else if (box == txtFirstName) {
        m_kind = QStringLiteral("2");
        txtHospNo->setText(dash);
        txtControlNo->setText(dash);
    }
}

bool frmSearchResult::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        // Focus that returns from another window or a popup is ignored, so text already typed is
        // not cleared.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (box && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            focusRule(box);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Up or Down in the last-name box moves to the patient list and is consumed.
        if (watched == txtLastName && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            grdPatient->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Only plain letters, with at most Shift or keypad, jump through the company list; Ctrl or
        // Alt combinations go on to Window's filter.
        if (watched == grdCompany && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z
            && (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
            runGuarded([&] { grdCompany_KeyPress(key->key()); });
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == lblBack) {
        runGuarded([this] { lblBack_Click(); });
        return true;
    }
    return Window::eventFilter(watched, event);
}

// Two rows leave a heading and one empty line; row 0 makes resultKey and resultCell return empty
// until a real row is chosen.
void frmSearchResult::emptyResults(const QString& heading)
{
    grdResults->bind(Recordset());
    grdResults->setFormatString(heading);
    grdResults->showAllColumns(ui->fraSearch);
    grdResults->setRows(2);
    grdResults->setRow(0);
}

// The blocker stops the bind and setRow from firing grdPatient_Select; row 0 means no patient is
// chosen yet.
void frmSearchResult::showPatients(const Recordset& rs)
{
    const QSignalBlocker block(grdPatient);
    grdPatient->bind(rs);
    grdPatient->setFormatString(kPatientHeading);
    grdPatient->showAllColumns(ui->fraSearch);
    grdPatient->setRow(0);
    // The patients found, once their number is known.
    m_search->showCount(rs);
}

void frmSearchResult::showResults(const Recordset& rs, const ResultLoader& mode)
{
    grdResults->bind(rs);
    // The mode's heading over its columns; further columns keep their names.
    QString heading = mode.resultHeading;
    // Example: a heading of five sections over a grid of eight columns adds columns 5 to 7 under
    // their bound names, each padded to 14 characters.
    const int sections = int(heading.count(QLatin1Char('|'))) + 1;
    for (int c = sections; c < grdResults->Cols(); ++c)
        heading += QLatin1Char('|') + grdResults->TextMatrix(0, c).leftJustified(14, QLatin1Char(' '));
    grdResults->setFormatString(heading);
    grdResults->showAllColumns(ui->fraSearch);
    // An empty recordset still shows a heading and one blank row.
    if (rs.isEmpty())
        grdResults->setRows(2);
    grdResults->setRow(0);
}

void frmSearchResult::cmdSearch_Click()
{
    const ResultLoader* mode = loader();
    if (!mode)
        return;
    // A mode with its own search kind overrides the focus rules; the account value stays empty
    // here.
    const QString kind = mode->patientSearchKind.isEmpty() ? m_kind : mode->patientSearchKind;
    const QVariantList values = searchValues(kind, trimBlanks(txtLastName->text()), trimBlanks(txtFirstName->text()),
                                             trimBlanks(txtHospNo->text()), trimBlanks(txtControlNo->text()), QString());
    m_search->start(db(), patientSearch(values), [this, mode](const Recordset& rs) {
        // If the mode keeps patients when none are found, an empty search leaves the earlier list,
        // but the result list is always emptied.
        if (!rs.isEmpty() || !mode->keepsPatientsWhenNoneFound)
            showPatients(rs);
        emptyResults(mode->resultHeading);
    });
}

void frmSearchResult::cmdClose_Click()
{
    unloadMe();
}

void frmSearchResult::lblGo_Click()
{
    pctCompany->show();
    // Opening the company panel marks the key boxes as not searched by.
    txtLastName->setText(QStringLiteral("-"));
    txtHospNo->setText(QStringLiteral("-"));
    txtControlNo->setText(QStringLiteral("-"));
    grdCompany->setFocus(Qt::OtherFocusReason);
}

void frmSearchResult::lblBack_Click()
{
    pctCompany->hide();
}

// A letter jumps to the first company whose name begins with it.
void frmSearchResult::grdCompany_KeyPress(int key)
{
    // Row 0 is the heading, so nothing jumps until a company row is current.
    if (grdCompany->Row() == 0)
        return;
    // The letter is uppercased, but startsWith compares case-sensitively, so 'b' finds "BANK" and
    // not "bank".
    const QChar letter = QChar(key).toUpper();
    for (int row = 1; row < grdCompany->Rows(); ++row) {
        // The scan runs from row 1 down and stops at the first match; with no match the current
        // row stays.
        if (grdCompany->TextMatrix(row, 2).startsWith(letter)) {
            grdCompany->setRow(row);
            grdCompany->setTopRow(row);
            return;
        }
    }
}

void frmSearchResult::grdCompany_DblClick()
{
    const int row = grdCompany->Row();
    // A double-click on the heading row starts no search.
    if (row < 1)
        return;
    const QVariantList values = searchValues(QStringLiteral("3"), QString(), QString(), QString(), QString(),
                                             trimBlanks(grdCompany->TextMatrix(row, 3)));
    m_search->start(db(), patientSearch(values), [this](const Recordset& rs) {
        showPatients(rs);
        // A company search always shows its patients, even none, and lists results under the
        // general heading.
        emptyResults(kGeneralHeading);
    });
}

// Moving to a patient lists their results; the rest of a long list still
// comes (the person stays on the row). Opening a result drops it.
void frmSearchResult::grdPatient_Select()
{
    if (!loader())
        return;
    listResults();
}

void frmSearchResult::listResults()
{
    const ResultLoader* mode = loader();
    if (!mode)
        return;
    // Runs synchronously, not through SearchBeside; with no chosen patient the hospital number
    // sent is empty.
    showResults(searchResult(db(), searchValues(mode->resultListMode, QString(), QString(), patientHospNum(), QString(), QString())),
                *mode);
}

QString frmSearchResult::resultKey() const
{
    return resultCell(1);
}

QString frmSearchResult::resultCell(int col) const
{
    // Rows below 1 are the heading or no choice and give an empty string.
    const int row = grdResults->Row();
    return row < 1 ? QString() : trimBlanks(grdResults->TextMatrix(row, col));
}

QString frmSearchResult::patientHospNum() const
{
    const int row = grdPatient->Row();
    return row < 1 ? QString() : trimBlanks(grdPatient->TextMatrix(row, 5));
}

// Only a chosen result with a key is reopened: an empty row opens nothing,
// so that no examination can be saved under an empty key.
void frmSearchResult::grdResults_DblClick()
{
    // The pending patient search is dropped before the loader's window opens, even if nothing is
    // opened.
    m_search->drop();
    const ResultLoader* mode = loader();
    if (!mode || !mode->open || resultKey().isEmpty())
        return;
    mode->open(*this);
    listResults();
}

// Reads the stored result of the chosen key in mode "0" and fills the examination window and its
// result entry window before showing it modal. With no stored row, the window opens empty under
// the key.
void frmSearchResult::LoadPhysicalExamResult()
{
    const QString key = resultKey();
    if (key.isEmpty())
        return;
    // The row is read before anything opens, because the grid cells used below come from it.
    const int row = grdResults->Row();
    auto exam = std::make_unique<frmPhysicalExamination>();
    // Both windows take the key before they load, because setting it later loads nothing again.
    exam->setIDNum(key);
    frmResultEntry* entry = exam->resultEntry();
    entry->setIDNum(key);

    const Recordset rs = db().call(QStringLiteral("Bravik..spBrv_ViewResult"), {QStringLiteral("0"), key});
    if (!rs.isEmpty()) {
        // Writing into the windows loads them: their own loads run first.
        exam->ensureLoaded();
        auto text = [&rs](const char* column) { return rs.text(QString::fromLatin1(column)); };
        auto put = [&exam](const char* box, const QString& value) {
            showStoredText(exam.get(), QString::fromLatin1(box), value);
        };
        const QVariant date = rs.value(QStringLiteral("Examdate"));
        // A stored value that is not a date is parsed as MM/dd/yyyy text; a null or unparsable
        // date shows the current date and time.
        QDateTime when = date.toDateTime();
        if (!when.isValid())
            when = QDateTime::fromString(date.toString(), QStringLiteral("MM/dd/yyyy"));
        exam->dtExamDate->setDateTime(date.isNull() || !when.isValid() ? QDateTime::currentDateTime() : when);
        put("txtSname", text("LastName"));
        put("txtFname", text("FirstName"));
        put("txtMname", text("MiddleName"));
        put("txtContNo", text("ControlNum"));
        put("txtHospNo", text("HospNum"));
        put("txtIDNum", text("IDNum"));
        // Company code and name come from result-list columns 6 and 7, not from the stored row.
        put("txtCode", grdResults->TextMatrix(row, 6));
        put("txtCompany", grdResults->TextMatrix(row, 7));
        for (const auto& [box, column] : QList<QPair<const char*, const char*>>{
                 {"txtComplaints", "Complaints"}, {"txtPast", "PastHistory"}, {"txtFamily", "FamilyHistory"},
                 {"txtPersonal", "PersonalHistory"}, {"txtLMP", "LMP"}, {"txtOB", "OBHistory"}, {"txtOthers", "Others"},
                 {"txtHt", "Height"}, {"txtWt", "Weight"}, {"txtBP", "BP"}, {"txtPulse", "PulseRate"},
                 {"txtVisualOD", "VisualOD"}, {"txtVisualOS", "VisualOS"}, {"txtRefOD", "RefractionOD"},
                 {"txtRefOS", "RefractionOS"}, {"txtRefPD", "RefractionPD"}, {"txtRefAdds", "RefractionADDS"},
                 {"txtAD", "HearAD"}, {"txtAS", "HearAS"}})
            put(box, text(column));
        // Type "A" selects option 0; any other value, empty included, selects 1.
        exam->optType->setValue(text("Type") == QLatin1String("A") ? 0 : 1);

        // The entry window is loaded before its boxes are written, so its own load does not
        // overwrite them afterward.
        entry->ensureLoaded();
        const QList<OptionGroup*> flags = entry->reportFlags();
        const QStringList flagColumns{QStringLiteral("ChestPA"), QStringLiteral("CBC"), QStringLiteral("Urine"),
                                      QStringLiteral("Stool"), QStringLiteral("Pregnancy"), QStringLiteral("Drug"),
                                      QStringLiteral("HBsAg"), QStringLiteral("ECG")};
        // The flags pair with reportFlags by position; a stored true selects option 0, anything
        // else option 1.
        for (int i = 0; i < flags.size(); ++i)
            flags[i]->setValue(PhysicalExamRecord::storedFlag(rs, flagColumns[i], false) ? 0 : 1);
        // txtOthers here is the entry window's box, filled from ReportOthers; the examination's
        // own txtOthers got Others above.
        for (const auto& [box, column] : QList<QPair<const char*, const char*>>{
                 {"txtChestPA", "ChestFinding"}, {"txtCBC", "CBCFinding"}, {"txtUrine", "UrineFinding"},
                 {"txtStool", "StoolFinding"}, {"txtECG", "ECGFinding"}, {"txtOthers", "ReportOthers"},
                 {"txtTreatment", "Treatment"}, {"txtNoTreatment", "NoTreatment"}, {"txtConsider", "Consider"},
                 {"txtUnfit", "Unfit"}, {"txtPreImpression", "PreImpression"}, {"txtPrePlan", "PrePlan"},
                 {"txtAPEImpression", "APEImpression"}, {"txtAPEPlan", "APEPlan"}, {"txtECode", "MedicalExaminer"}})
            entry->setBoxText(QString::fromLatin1(box), text(column));
        entry->optClass->setValue(PhysicalExamRecord::storedClass(rs));
        for (int i = 0; i < 8; ++i)
            entry->chkTreatment[i]->setChecked(PhysicalExamRecord::storedFlag(rs, QStringLiteral("Treatment%1").arg(i + 1), false));
        for (int i = 0; i < 5; ++i)
            entry->chkPending[i]->setChecked(PhysicalExamRecord::storedFlag(rs, QStringLiteral("Pending%1").arg(i + 1), false));
        // The examiner's name comes from result-list column 4 and overwrites the entry window's
        // examiner box.
        showStoredText(entry->txtExaminer, grdResults->TextMatrix(row, 4));
    }
    // exam is owned here and destroyed when this method returns.
    showModal(exam.get());
}
