/*
 * Registers a patient for an examination package and posts the package's charge lines. On first
 * activation the window loads the examiner and package stored under the admission number and, when
 * the package has a name, looks up its lines. A looked-up package fills the details grid from the
 * master and the total from the database. Only the custom package lets the clerk compose lines,
 * through one in-cell box laid over grid columns 1, 2 and 4 and driven by Enter. Saving draws
 * request and reference numbers, checks the boxes, posts every described line and the request in
 * one transaction under a fresh control-number test, and then offers the charge slip.
 */
#include "posting/frmPERegister.h"
#include "platform/ui/StoredText.h"
#include "ui_frmPERegister.h"

#include "core/clsHelp.h"
#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/ReadOnlyLook.h"
#include "platform/ui/ValidateOnLeave.h"
#include "platform/user/CurrentUser.h"
#include "posting/ChargeAmounts.h"
#include "posting/ChargeGrid.h"
#include "posting/ChargeLineLookup.h"
#include "posting/frmOtherRequest.h"
#include "platform/ui/ModalHost.h"

#include <QKeyEvent>
#include <QRadioButton>

using namespace RegistrationCommon;

// Columns are 1 revenue centre, 2 code, 3 description and 4 amount. The format is applied again
// after every rebinding or emptying of the grid.
const QString frmPERegister::kDetailsFormat = QStringLiteral(
    "    |Revenue Center | Code    | Description                                                      |Amount           ");

namespace {

Connection& db()
{
    return Globals::objCurrentUser->sqlconnection();
}

} // namespace

frmPERegister::frmPERegister(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmPERegister>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPERegister"));
    boxes = findBoxes(this);
    boxes.optStatus = optionArray(this, QStringLiteral("optStatus"), 4);
    boxes.optSex = optionArray(this, QStringLiteral("optSex"), 2);
    boxes.optCase = optionArray(this, QStringLiteral("optCase"), 6);
    txtPackageCode = ui->txtPackageCode;
    txtPackageName = ui->txtPackageName;
    cmdSearch = ui->cmdSearch;
    cmdOther = ui->cmdOther;
    grdDetails = ui->grdDetails;
    lblTotal = ui->lblTotal;

    grdDetails->setFormatString(kDetailsFormat);
    // Two rows are the heading row plus one empty line.
    grdDetails->setRows(2);

    // Tab in a box goes along the window's controls, never to another cell:
    // the cells are entered only through the boxes' own keys and clicks.
    grdDetails->setTabKeyNavigation(false);
    // The in-cell box lies over the current cell of the grid.
    txtEntry = new QLineEdit(grdDetails);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->setFrame(false);
    setBoxBackground(txtEntry, QColor(0xFF, 0xFF, 0xC0));
    txtEntry->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    txtEntry->hide();
    // Both filters let the window take Enter, and Escape in the box, before the line edits handle
    // them.
    txtEntry->installEventFilter(this);
    txtPackageCode->installEventFilter(this);

    installEnterMovesNext(boxes.txtControlNo);
    installEnterWalksForm(this, EnterWalk::OptionsOnly);   // Enter moves off an option too
    setValidator(boxes.txtControlNo, [this] { return controlNumberTest(boxes); });
    setCausesValidation(boxes.cmdCancel, false);

    connect(ui->cmdSearch, &QPushButton::clicked, this, guarded([this] { cmdSearch_Click(); }));
    connect(ui->cmdExaminer, &QPushButton::clicked, this, guarded([this] { cmdExaminer_Click(); }));
    connect(ui->cmdSearchAccount, &QPushButton::clicked, this, guarded([this] { cmdSearchAccount_Click(); }));
    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    connect(ui->cmdOther, &QPushButton::clicked, this, guarded([this] { cmdOther_Click(); }));
    // Save is enabled only while an examiner name is shown; onLoad starts it disabled.
    connect(ui->txtExaminer, &QLineEdit::textChanged, this,
            [this](const QString& name) { boxes.cmdSave->setEnabled(!name.isEmpty()); });
    connect(txtPackageCode, &QLineEdit::textEdited, this, guarded([this] { packageCodeEdited(); }));
    connect(grdDetails, &FlexGrid::enterCell, this, guarded([this] { grdDetails_EnterCell(); }));
    // Entering a cell and clicking the grid both go through the same placement rule.
    connect(grdDetails, &FlexGrid::gridClicked, this, guarded([this] { grdDetails_EnterCell(); }));

    setFixedSize(sizeHint());
}

frmPERegister::~frmPERegister() = default;

void frmPERegister::onLoad()
{
    // Reset on each load, so the one-time fill in onActivate runs again for every new showing.
    m_firstActivation = true;
    boxes.cmdSave->setEnabled(false);
}

void frmPERegister::onActivate()
{
    // The age is recomputed on every activation; everything below runs only on the first one.
    showAge(boxes);
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    runGuarded([this] {
        if (isWalkIn(boxes)) {
            boxes.txtCode->setReadOnly(false);
            boxes.cmdSearchAccount->show();
        }
        // The trimmed admission number is the key for both the stored examiner and the stored
        // package.
        const QString id = boxes.txtAdmNo->text().trimmed();
        Fill_MedicalExaminer(id);
        Fill_Packages(id);
        // Only a stored package with a name is looked up, which fills its lines and total.
        if (!txtPackageName->text().trimmed().isEmpty())
            packageLookUp();
    });
}

bool frmPERegister::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPackageCode && ChargeGrid::isEnter(event)) {
        runGuarded([this] { packageLookUp(); });
        return true;
    }
    if (watched == txtEntry) {
        // Escape in the cell's box does nothing of the editor's: it is the window's key.
        if (ChargeGrid::isEscape(event)) {
            escapePressed();
            return true;
        }
        if (ChargeGrid::isEnter(event)) {
            runGuarded([this] { txtEntry_Enter(); });
            return true;
        }
        // Selecting on focus lets typing replace the whole cell text.
        if (event->type() == QEvent::FocusIn)
            txtEntry->selectAll();
    }
    return Window::eventFilter(watched, event);
}

void frmPERegister::keyPressEvent(QKeyEvent* event)
{
    if (ChargeGrid::isEscape(event)) {
        escapePressed();
        return;
    }
    Window::keyPressEvent(event);
}

// Escape closes the window, but lines in the grid only when the clerk agrees.
void frmPERegister::escapePressed()
{
    // The box is passed only while it is shown, so hidden text left in it is not counted as a
    // pending entry.
    if (ChargeGrid::mayCloseOnEscape(*grdDetails, txtEntry->isVisible() ? txtEntry : nullptr))
        unloadMe();
}

// ---- package ------------------------------------------------------------------

void frmPERegister::cmdSearch_Click()
{
    packageLookUp();
}

void frmPERegister::packageLookUp()
{
    // F only when option 1 is on; a male option or no choice at all searches as M.
    const QString sex = boxes.optSex->button(1)->isChecked() ? QStringLiteral("F") : QStringLiteral("M");
    const QString code = txtPackageCode->text().trimmed();
    const QString procedure = QStringLiteral("Build_file.dbo.Help_SearchAdmPackage");
    clsHelp& help = Globals::objHelp();
    // The exact and list queries share the procedure, code and sex, and differ only in their first
    // value.
    help.sqlQuery = {procedure, {QStringLiteral("1"), code, sex}};
    help.SQLQuerySearch = {procedure, {QStringLiteral("2"), code, sex}};
    help.HelpCaption = QStringLiteral("List Of Packages ");
    // When nothing is found or chosen, the boxes, grid and total stay as they were.
    if (!help.Help_FindItem(code, QString()))
        return;
    const QString itemCode = help.ItemCode, itemDescription = help.ItemDescription;
    showStoredText(txtPackageCode, itemCode);
    showStoredText(txtPackageName, itemDescription);
    // A new look-up forgets any lines set aside for the package that was there before.
    m_lookedUpCode = itemCode.trimmed();
    m_setAside = {};
    Load_PackageDetails(itemCode);
    grdDetails->setFormatString(kDetailsFormat);
    lblTotal->setText(Sum_AmountsDetails());
    // For the custom package the database total just shown is replaced by the sum of its composed
    // lines.
    showLinesTotal();
}

// Lines of one package are never posted under another code: typing over the
// code of a package that was looked up sets the package and its lines aside,
// and typing the code back brings them back as they were.
void frmPERegister::packageCodeEdited()
{
    // Before any look-up there is nothing to set aside, so edits are ignored.
    if (m_lookedUpCode.isEmpty())
        return;
    const bool same = txtPackageCode->text().trimmed() == m_lookedUpCode;
    // Example: after looking up "P01", typing "P0" sets the lines aside and empties the grid.
    // Typing "P0X" then changes nothing, and typing "P01" again restores the name, total and
    // lines.
    if (same && m_setAside.set) {
        showStoredText(txtPackageName, m_setAside.name);
        lblTotal->setText(m_setAside.total);
        // One row per saved line plus the heading row.
        grdDetails->setRows(int(m_setAside.lines.size()) + 1);
        for (int row = 1; row < grdDetails->Rows(); ++row)
            for (int col = 1; col <= 4; ++col)
                grdDetails->setTextMatrix(row, col, m_setAside.lines[row - 1].value(col - 1));
        m_setAside = {};
    } else if (!same && !m_setAside.set) {
        m_setAside.set = true;
        m_setAside.name = txtPackageName->text();
        m_setAside.total = lblTotal->text();
        for (int row = 1; row < grdDetails->Rows(); ++row) {
            QStringList line;
            for (int col = 1; col <= 4; ++col)
                line << grdDetails->TextMatrix(row, col);
            m_setAside.lines << line;
        }
        txtPackageName->clear();
        emptyGrid();
        // The leading space matches the form Sum_AmountsDetails gives the total.
        lblTotal->setText(QStringLiteral(" 0.00"));
    }
}

// The custom package's total is the sum of the lines composed for it.
void frmPERegister::showLinesTotal()
{
    if (customPackage())
        lblTotal->setText(QLatin1Char(' ') + ChargeAmounts::groupedAmount(ChargeGrid::total(*grdDetails, true)));
}

void frmPERegister::emptyGrid()
{
    // The box is hidden first so it does not stay over a cell that is about to disappear.
    txtEntry->hide();
    grdDetails->setRows(1);
    // Dropping to the heading row alone removes every line, so the single line added back is blank
    // rather than keeping old cell text.
    grdDetails->setRows(2);
    grdDetails->setFormatString(kDetailsFormat);
}

void frmPERegister::Load_PackageDetails(const QString& strPackageID)
{
    const Recordset rs = db().call(QStringLiteral("Bravik..spBrv_SearchPackageDetails"), {strPackageID});
    if (rs.isEmpty()) {
        emptyGrid();
        return;
    }
    grdDetails->bind(rs);
    grdDetails->setFormatString(kDetailsFormat);
    // Column 4 is rewritten in cell form, passing each amount through amountValue and cellAmount.
    for (int row = 1; row < grdDetails->Rows(); ++row)
        grdDetails->setTextMatrix(row, 4, ChargeAmounts::cellAmount(ChargeAmounts::amountValue(grdDetails->TextMatrix(row, 4))));
}

QString frmPERegister::Sum_AmountsDetails()
{
    const Recordset rs = db().call(QStringLiteral("Bravik..getTotalPAckageAmount"), {txtPackageCode->text()});
    // Without a row the total shows as " 0.00".
    if (rs.isEmpty())
        return QStringLiteral(" 0.00");
    return QLatin1Char(' ') + ChargeAmounts::groupedAmount(rs.value(QStringLiteral("totalgross")).toDouble());
}

void frmPERegister::Fill_MedicalExaminer(const QString& strIDnum)
{
    fillMedicalExaminer(boxes, strIDnum);
}

void frmPERegister::Fill_Packages(const QString& strIDnum)
{
    const Recordset rs = db().call(QStringLiteral("Bravik..spBrv_GetPackage"), {strIDnum});
    // With no stored package, both package boxes keep their text.
    if (rs.isEmpty())
        return;
    showStoredText(txtPackageCode, rs.text(QStringLiteral("PackageId")));
    showStoredText(txtPackageName, rs.text(QStringLiteral("Package")));
}

QString frmPERegister::GetLastControlNumber()
{
    const Recordset rs = db().execute(QStringLiteral("Select Bravik.dbo.fn_GetLastControlNum(GetDate()) CtrlNum"));
    // Without a row the number falls back to "00001".
    return rs.isEmpty() ? QStringLiteral("00001") : rs.text(QStringLiteral("CtrlNum"));
}

// ---- examiner and account -------------------------------------------------------

void frmPERegister::cmdExaminer_Click()
{
    pickExaminer(boxes);
}

void frmPERegister::cmdSearchAccount_Click()
{
    pickAccount(boxes);
}

// ---- saving -----------------------------------------------------------------------

void frmPERegister::cmdSave_Click()
{
    if (txtPackageCode->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter Charge Slip Number"), MsgIcon::Information);
        return;
    }
    // The lines of a package from the master are posted as listed; only the
    // custom package's lines, whose amounts the clerk types, need one above 0.
    if (customPackage() && !amountsAboveZero())
        return;
    if (!Save_Charges())
        return;
    // Kind "0" prints the slip per package, under the reference number just drawn.
    offerChargeSlip(RefNum, boxes.txtAdmNo->text().trimmed(), QStringLiteral("0"));
    unloadMe(QDialog::Accepted);
}

// Every composed line that will be posted charges an amount above 0 as it
// will be stored, as additional charges do; a line without one is shown to
// the clerk and nothing is drawn.
bool frmPERegister::amountsAboveZero()
{
    for (int row = 1; row < grdDetails->Rows(); ++row) {
        // Lines with an empty description are skipped here, just as postLines skips them, so the
        // trailing blank line never blocks the save.
        if (grdDetails->TextMatrix(row, 3).trimmed().isEmpty()
            || ChargeAmounts::storedAmount(grdDetails->TextMatrix(row, 4)) > 0)
            continue;
        MsgBox(QStringLiteral("Line %1 has no amount above 0. Enter its amount before saving.").arg(row),
               MsgIcon::Exclamation, MsgButtons::OK, QStringLiteral("Message"));
        grdDetails->setCurrentCell(row - 1, 4);   // table rows count from 0
        // Opening the box at once puts the clerk straight into the amount that needs typing.
        grdDetails_EnterCell();
        return false;
    }
    return true;
}

bool frmPERegister::Save_Charges()
{
    // A number drawn is spent, whatever becomes of this attempt.
    try {
        RequestNum = ModFunc::GetNextRequestNum();
        RefNum = ModFunc::GetNextRefNum();
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("No request and reference number could be drawn; nothing was posted.\n") + failureText(e),
               MsgIcon::Critical, MsgButtons::OK, QStringLiteral("Message"));
        return false;
    }
    // A draw that returns blank text is treated like a failed one.
    if (RequestNum.trimmed().isEmpty() || RefNum.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("The database gave no request or reference number; nothing was posted."), MsgIcon::Critical,
               MsgButtons::OK, QStringLiteral("Message"));
        return false;
    }
    if (boxes.txtControlNo->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Cannot proceed if CONTROL No. is blank"), MsgIcon::Exclamation, MsgButtons::OK,
               QStringLiteral("Message"));
        boxes.txtControlNo->setFocus();
        return false;
    }
    if (boxes.txtExaminer->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Cannot proceed if MEDICAL EXAMINER is blank"), MsgIcon::Exclamation, MsgButtons::OK,
               QStringLiteral("Message"));
        boxes.txtExaminer->setFocus();
        return false;
    }
    // The case letter is read from the options at save time; no option, or option 5, gives "U".
    return postLines(caseType(*boxes.optCase), txtPackageCode->text().trimmed());
}

// Every described line and the request, all or nothing, under a control
// number tested again inside the save.
bool frmPERegister::postLines(const QString& caseType, const QString& packageCode)
{
    const QString hosp = boxes.txtHospNo->text().trimmed(), id = boxes.txtAdmNo->text().trimmed();
    const QString doctor = boxes.txtDoctorID->text().trimmed(), account = boxes.txtCode->text().trimmed();
    // All values are read once, before the transaction starts, so the boxes are not read again
    // inside it.
    const QString user = Globals::objCurrentUser->employeecode();
    try {
        return saveUnderControlNumber(boxes, [&](Connection& c) {
            for (int row = 1; row < grdDetails->Rows(); ++row) {
                // A line without a description, such as the trailing blank line, is not posted.
                if (grdDetails->TextMatrix(row, 3).trimmed().isEmpty())
                    continue;
                // Amounts are parsed once and sent as plain decimal text, whatever grouping the
                // cell shows.
                const double amount = ChargeAmounts::amountValue(grdDetails->TextMatrix(row, 4).trimmed());
                // Eleven values per line, each line tagged with the same request number, reference
                // number and package code.
                c.call(QStringLiteral("Bravik..spBrv_SaveBillingChargesAndDepartmentsMaster"),
                       {hosp, id, RequestNum, grdDetails->TextMatrix(row, 2).trimmed(), ChargeAmounts::plainDecimal(amount),
                        doctor, user, RefNum, account, grdDetails->TextMatrix(row, 1).trimmed(), packageCode});
            }
            // The request is written after its lines in the same transaction, so it and they are
            // stored together or not at all.
            c.call(QStringLiteral("Bravik..spBrv_SaveRequest_New"),
                   {hosp, id, boxes.txtControlNo->text().trimmed(), boxes.txtSname->text().trimmed(),
                    boxes.txtFname->text().trimmed(), boxes.txtMname->text().trimmed(), account, doctor, caseType,
                    QString(), packageCode, RefNum});
            // The request carries the posting's request number and clerk also
            // when the package has no line to take them from.
            c.execute(QStringLiteral("UPDATE Bravik..tbBravikRequest SET RequestNum = ?, UserID = ? WHERE RefNum = ? AND IDNum = ?"),
                      {RequestNum, user, RefNum, id});
        });
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("The package was not posted; nothing of it was saved.\n") + failureText(e),
               MsgIcon::Critical, MsgButtons::OK, QStringLiteral("Message"));
        return false;
    }
}

void frmPERegister::cmdCancel_Click()
{
    unloadMe();
}

void frmPERegister::cmdOther_Click()
{
    // The same two checks as saving, because the other request carries the control number and
    // examiner along.
    if (boxes.txtControlNo->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Cannot proceed if CONTROL NO. is blank."), MsgIcon::Exclamation, MsgButtons::OK,
               QStringLiteral("Message"));
        boxes.txtControlNo->setFocus();
        return;
    }
    if (boxes.txtExaminer->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Cannot proceed if MEDICAL EXAMINER is blank"), MsgIcon::Exclamation, MsgButtons::OK,
               QStringLiteral("Message"));
        boxes.txtExaminer->setFocus();
        return;
    }
    frmOtherRequest other;
    // The other-request window is loaded before its boxes are written, and lives only until its
    // modal showing ends.
    other.ensureLoaded();
    showStoredText(other.txtHospNo, boxes.txtHospNo->text());
    showStoredText(other.txtControlNo, boxes.txtControlNo->text());
    showStoredText(other.txtSname, boxes.txtSname->text());
    showStoredText(other.txtFname, boxes.txtFname->text());
    showStoredText(other.txtMname, boxes.txtMname->text());
    other.RequestingDoctor = boxes.txtDoctorID->text().trimmed();
    showModal(&other);
}

// ---- the lines of the custom package ------------------------------------------------

bool frmPERegister::customPackage() const
{
    // The code is trimmed before it is compared with CustomPackage.
    return txtPackageCode->text().trimmed() == QLatin1String(CustomPackage);
}

bool frmPERegister::Valid_PreviewsRow() const
{
    const int above = grdDetails->Row() - 1;
    // All of columns 1 to 3 must be non-empty on the row above the current one; amounts are not
    // checked.
    return !grdDetails->TextMatrix(above, 1).isEmpty() && !grdDetails->TextMatrix(above, 2).isEmpty()
        && !grdDetails->TextMatrix(above, 3).isEmpty();
}

void frmPERegister::grdDetails_EnterCell()
{
    const int row = grdDetails->Row(), col = grdDetails->Col();
    // Column 3 never gets the box because the description comes only from the code pick. Example:
    // clicking row 2, column 3 of the custom package hides the box.
    if (!customPackage() || row < 1 || col < 1 || col == 3 || col > 4) {
        txtEntry->hide();
        return;
    }
    placeEntryBox(row, col);
}

void frmPERegister::placeEntryBox(int row, int col)
{
    const QRect cell = grdDetails->cellRect(row, col);
    // The box is a little smaller than the cell, so the grid lines stay visible.
    const int dx = qMax(1, 25 * logicalDpiX() / 1440), dy = qMax(1, 30 * logicalDpiY() / 1440);
    txtEntry->setGeometry(cell.left(), cell.top(), cell.width() - dx, cell.height() - dy);
    txtEntry->setText(grdDetails->TextMatrix(row, col));
    txtEntry->show();
    txtEntry->raise();
    txtEntry->setFocus();
    txtEntry->selectAll();
}

void frmPERegister::txtEntry_Enter()
{
    const int row = grdDetails->Row();
    switch (grdDetails->Col()) {
    case 1: {
        const QString text = txtEntry->text().trimmed();
        const QString procedure = QStringLiteral("Build_file.dbo.Help_SearchRevenueCode");
        clsHelp& help = Globals::objHelp();
        help.sqlQuery = {procedure, {QStringLiteral("7"), text}};
        help.SQLQuerySearch = {procedure, {QStringLiteral("8"), text}};
        help.HelpCaption = QStringLiteral(" List of RevenueCode");
        // Without a pick, the cell and the box keep the typed text and the clerk stays on column
        // 1.
        if (!help.Help_FindItem(text, QString()))
            return;
        const QString code = help.ItemCode;
        txtEntry->setText(code);
        grdDetails->setTextMatrix(row, 1, code);
        // The chosen centre is what the code pick in column 2 searches under.
        grdDetails->setCol(2);
        return;
    }
    case 2: {
        const QString centre = grdDetails->TextMatrix(row, 1);
        ChargeLineLookup::Item item;
        if (ChargeLineLookup::pick(*Globals::objCodeSearch, centre, txtEntry->text(), ChargeLineLookup::Grid::Package, &item)) {
            // A duplicate is refused with nothing written, and the box reopens on the code cell.
            if (ChargeLineLookup::duplicateRow(*grdDetails, row, centre, item.code)) {
                MsgBox(QStringLiteral("Examination already selected."), MsgIcon::Exclamation, MsgButtons::OK,
                       QStringLiteral("Message"));
                placeEntryBox(row, 2);
                return;
            }
            grdDetails->setTextMatrix(row, 2, item.code);
            grdDetails->setTextMatrix(row, 3, item.description);
            // The pick's rate fills the amount, which the clerk may then type over in column 4.
            grdDetails->setTextMatrix(row, 4, item.rate);
            showLinesTotal();
        }
        // Either way the clerk lands on the amount cell: the box is placed directly when column 4
        // is already current, otherwise the grid moves there.
        if (grdDetails->Col() == 4)
            grdDetails_EnterCell();
        else
            grdDetails->setCol(4);
        return;
    }
    case 4: {
        grdDetails->setTextMatrix(row, 4, ChargeAmounts::plainDecimal(ChargeAmounts::amountValue(txtEntry->text().trimmed())));
        showLinesTotal();
        if (row == grdDetails->Rows() - 1)
            grdDetails->setRows(grdDetails->Rows() + 1);
        // The row is added first so that the next line's centre cell exists when it is made
        // current.
        grdDetails->setCurrentCell(row, 1);   // the next line's centre (table rows count from 0)
        return;
    }
    default:
        return;
    }
}
