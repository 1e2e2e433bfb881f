/*
 * Posts additional charges to a patient found by name. The search fills a patient list, and
 * choosing a row copies the patient's names, numbers and sex into boxes and loads the requesting
 * doctor and account. The charge grid is edited through three boxes laid over its cells: a
 * revenue-centre combo in column 1, a code box in column 2 whose Enter looks the item up, and an
 * amount box in column 4. The event filter routes Enter and Escape from these boxes to the window.
 * Save takes the unbroken run of complete lines from the top, draws a reference number and a
 * request number, posts each line in one transaction and prints the charge slip.
 */
#include "posting/frmPostCharge.h"
#include "platform/ui/StoredText.h"
#include "ui_frmPostCharge.h"

#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ReadOnlyLook.h"
#include "platform/ui/SearchBeside.h"
#include "platform/user/CurrentUser.h"
#include "posting/ChargeAmounts.h"
#include "posting/ChargeGrid.h"
#include "posting/ChargeLineLookup.h"
#include "posting/RegistrationCommon.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

// Column 0 is unnamed, and columns 1 to 4 hold the centre, the code, the description and the
// amount, the indices used throughout this file.
const QString frmPostCharge::kChargesFormat = QStringLiteral(
    "   |Revenue Center|Code   |Description                                            |Amount   ");

namespace {

// Every query in this file goes through the current user's connection.
Connection& db()
{
    return Globals::objCurrentUser->sqlconnection();
}

// Gives a cell box the pale yellow background and a bold Arial font; the point size is rounded, so
// 8.25 becomes 8.
void styleBox(QWidget* box, double points)
{
    setBoxBackground(box, QColor(0xFF, 0xFF, 0xC0));
    box->setFont(QFont(QStringLiteral("Arial"), qRound(points), QFont::Bold));
}

} // namespace

frmPostCharge::frmPostCharge(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmPostCharge>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPostCharge"));
    txtPatname = ui->txtPatname;
    chkReceivable = ui->chkReceivable;
    cmdSearch = ui->cmdSearch;
    grdPatient = ui->grdPatient;
    lblNumber = ui->lblNumber;
    txtHospNo = ui->txtHospNo;
    txtIDNum = ui->txtIDNum;
    txtContNo = ui->txtContNo;
    txtSname = ui->txtSname;
    txtFname = ui->txtFname;
    txtMname = ui->txtMname;
    txtSex = ui->txtSex;
    txtDoctorCode = ui->txtDoctorCode;
    txtDoctorName = ui->txtDoctorName;
    txtAccountCode = ui->txtAccountCode;
    txtCompany = ui->txtCompany;
    cmdExaminer = ui->cmdExaminer;
    grdCharges = ui->grdCharges;
    txtTotal = ui->txtTotal;
    cmdSave = ui->cmdSave;
    cmdClose = ui->cmdClose;
    // The patient list sizes its columns to what it lists, every bind again,
    // beside the patient's information; the doctor's and company's boxes
    // under it are as narrow as they can be, so that the list has the room.
    ensurePolished();
    ui->fraDoctor->setMaximumWidth(ui->fraDoctor->minimumSizeHint().width());
    grdPatient->showAllColumns(ui->fraInfo);

    // The editing boxes of the charge grid, laid over its cells.
    // Tab in a box goes along the window's controls, never to another cell:
    // the cells are entered only through the boxes' own keys and clicks.
    grdCharges->setTabKeyNavigation(false);
    // The combo is editable but inserts nothing, so typed text becomes the cell's text without
    // adding to the centre list.
    cboCharge = new QComboBox(grdCharges);
    cboCharge->setObjectName(QStringLiteral("cboCharge"));
    cboCharge->setEditable(true);
    cboCharge->setInsertPolicy(QComboBox::NoInsert);
    styleBox(cboCharge, 8.25);
    txtEntry = new QLineEdit(grdCharges);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtAmount = new QLineEdit(grdCharges);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    // Both line boxes start hidden, and the enter-cell handler shows them over a cell. The filter
    // passes their Enter and Escape keys to this window.
    for (QLineEdit* box : {txtEntry, txtAmount}) {
        box->setFrame(false);
        styleBox(box, 9);
        box->hide();
        box->installEventFilter(this);
    }
    cboCharge->installEventFilter(this);
    // The combo's line edit needs its own filter because keys typed into the combo arrive at the
    // line edit.
    cboCharge->lineEdit()->installEventFilter(this);

    installKeyFilter(txtPatname, [](int key) { return ModFunc::UpperCaseKey(key); });
    // Enter in the name box runs the search through eventFilter.
    txtPatname->installEventFilter(this);

    // The search fills the patient grid and shows the number found in lblNumber.
    m_search = new SearchBeside(this, grdPatient);
    m_search->countIn(lblNumber);
    connect(cmdSearch, &QPushButton::clicked, this, guarded([this] { cmdSearch_Click(); }));
    connect(cmdExaminer, &QPushButton::clicked, this, guarded([this] { cmdExaminer_Click(); }));
    connect(cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this, guarded([this] { cmdClose_Click(); }));
    // Save is enabled only while a doctor code is present, whether it was loaded with the patient
    // or picked through cmdExaminer.
    connect(txtDoctorCode, &QLineEdit::textChanged, this,
            [this](const QString& code) { cmdSave->setEnabled(!code.trimmed().isEmpty()); });
    // Both moving to a row and clicking it load that row's patient.
    connect(grdPatient, &FlexGrid::enterCell, this, guarded([this] { choosePatient(); }));
    connect(grdPatient, &FlexGrid::gridClicked, this, guarded([this] { choosePatient(); }));
    connect(grdCharges, &FlexGrid::leaveCell, this, guarded([this](int row, int col) { grdCharges_LeaveCell(row, col); }));
    connect(grdCharges, &FlexGrid::enterCell, this, guarded([this](int row, int col) { grdCharges_EnterCell(row, col); }));
    // editingFinished also stores an amount that the clerk leaves without pressing Enter.
    connect(txtAmount, &QLineEdit::editingFinished, this, [this] { keepTypedAmount(); });

    setFixedSize(sizeHint());
}

frmPostCharge::~frmPostCharge() = default;

void frmPostCharge::onLoad()
{
    runGuarded([this] {
        // The centre list is loaded inside runGuarded, so a failed call never reaches the clear
        // below and the combo keeps its earlier items.
        const Recordset rs = db().call(QStringLiteral("Bravik..spBravik_ListofRevenueCenter"));
        QStringList centres;
        for (Recordset r = rs; !r.eof(); r.moveNext())
            centres << r.text(QStringLiteral("RevenueID"));
        centres.sort();   // the list is sorted
        cboCharge->clear();
        cboCharge->addItems(centres);
    });
    cboCharge->setEditText(QString());
    grdCharges->setFormatString(kChargesFormat);
    grdCharges->setRows(10);
    grdCharges->setCurrentCell(-1, -1);
    grdCharges->setCurrentCell(0, 1);   // the centre list stands over the first line
    // The clerk starts with the patient's name.
    txtPatname->setFocus();
}

bool frmPostCharge::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in a cell's box does nothing of the editor's: it is the window's key.
    if (ChargeGrid::isEscape(event)
        && (watched == txtEntry || watched == txtAmount || watched == cboCharge || watched == cboCharge->lineEdit())) {
        escapePressed();
        return true;
    }
    if (ChargeGrid::isEnter(event)) {
        if (watched == txtPatname) {
            runGuarded([this] { cmdSearch_Click(); });
            return true;
        }
        if (watched == cboCharge || watched == cboCharge->lineEdit()) {
            runGuarded([this] { cboCharge_Enter(); });
            return true;
        }
        if (watched == txtEntry) {
            runGuarded([this] { txtEntry_Enter(); });
            return true;
        }
        if (watched == txtAmount) {
            runGuarded([this] { txtAmount_Enter(); });
            return true;
        }
    }
    // A line box selects its text when it is entered, so typing replaces the cell's value.
    if (event->type() == QEvent::FocusIn && (watched == txtEntry || watched == txtAmount))
        static_cast<QLineEdit*>(watched)->selectAll();
    return Window::eventFilter(watched, event);
}

void frmPostCharge::keyPressEvent(QKeyEvent* event)
{
    // Escape anywhere else in the window takes the same path as Escape in a cell box.
    if (ChargeGrid::isEscape(event)) {
        escapePressed();
        return;
    }
    Window::keyPressEvent(event);
}

// Escape closes the window, but typed lines only when the clerk agrees.
void frmPostCharge::escapePressed()
{
    // A typed amount is written to its line first, so the close check sees it.
    keepTypedAmount();
    QWidget* box = nullptr;
    // The last visible box, in this order, is passed to the close check.
    for (QWidget* b : {static_cast<QWidget*>(cboCharge), static_cast<QWidget*>(txtEntry), static_cast<QWidget*>(txtAmount)})
        if (b->isVisible())
            box = b;
    if (ChargeGrid::mayCloseOnEscape(*grdCharges, box))
        unloadMe();
}

// ---- patients -------------------------------------------------------------------

void frmPostCharge::cmdSearch_Click()
{
    // The second argument is "1" when the receivable box is ticked and "0" otherwise.
    const QVariantList values{txtPatname->text().trimmed(),
                              chkReceivable->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
    // The query is given as a function of a connection, and its rows come back to showPatients.
    m_search->start(db(), [values](Connection& c) { return c.call(QStringLiteral("Bravik..spBravik_ListofCharges"), values); },
                    [this](const Recordset& rs) { showPatients(rs); });
}

void frmPostCharge::showPatients(const Recordset& rs)
{
    // Nothing found: the list, its count and the chosen patient stay as they were.
    if (rs.isEmpty())
        return;
    grdPatient->bind(rs);
    m_search->showCount(rs);
    // The row that is current after the bind is shown at once.
    choosePatient();
}

// Moving to a row shows its patient; the rest of a long list still comes
// (the person stays on the row). Only the save, which uses the row, drops it.
void frmPostCharge::choosePatient()
{
    const int row = grdPatient->Row();
    // Row 0 is the heading, so nothing happens when there is no current patient row.
    if (row < 1)
        return;
    // Going by the boxes they fill, columns 1 to 7 of the list are the surname, the first name,
    // the middle name, the control number, the hospital number, the id number and the sex.
    showStoredText(txtSname, grdPatient->TextMatrix(row, 1));
    showStoredText(txtFname, grdPatient->TextMatrix(row, 2));
    showStoredText(txtMname, grdPatient->TextMatrix(row, 3));
    showStoredText(txtContNo, grdPatient->TextMatrix(row, 4));
    showStoredText(txtHospNo, grdPatient->TextMatrix(row, 5));
    showStoredText(txtIDNum, grdPatient->TextMatrix(row, 6));
    const QString sex = grdPatient->TextMatrix(row, 7);
    // Only M and F are spelled out; any other code leaves the sex box empty.
    txtSex->setText(sex == QLatin1String("M") ? QStringLiteral("MALE") : sex == QLatin1String("F") ? QStringLiteral("FEMALE") : QString());
    FillDoctors(txtIDNum->text());
}

void frmPostCharge::FillDoctors(const QString& strIDnum)
{
    const Recordset rs = db().call(QStringLiteral("Bravik..spBrv_GetRequestingDoctor"), {strIDnum});
    if (rs.isEmpty()) {
        // Another patient's doctor and account are never charged to this one.
        for (QLineEdit* box : {txtDoctorCode, txtDoctorName, txtAccountCode, txtCompany})
            box->clear();
        return;
    }
    showStoredText(txtDoctorCode, rs.text(QStringLiteral("RequestDoctor")));
    showStoredText(txtDoctorName, rs.text(QStringLiteral("DoctorName")));
    showStoredText(txtAccountCode, rs.text(QStringLiteral("AccountNum")));
    showStoredText(txtCompany, rs.text(QStringLiteral("Company")));
}

void frmPostCharge::cmdExaminer_Click()
{
    CodeSearch& search = *Globals::objCodeSearch;
    // When the search returns false, the doctor boxes keep what they showed.
    if (!search.SearchListing(QString(), 1))
        return;
    const CodeSearch::Doctor& d = search.DoctorRecord;
    showStoredText(txtDoctorCode, d.ResultCode.trimmed());
    // The name is shown as "Last, First Middle", with each part trimmed.
    showStoredText(txtDoctorName, d.LastName.trimmed() + QStringLiteral(", ") + d.FirstName.trimmed() + QLatin1Char(' ')
                           + d.MiddleName.trimmed());
}

// ---- the charge grid ---------------------------------------------------------------

bool frmPostCharge::Valid_PreviewsRow() const
{
    // Tests the centre, the code and the description of the line above the current one; its amount
    // is not tested here.
    const int above = grdCharges->Row() - 1;
    return !grdCharges->TextMatrix(above, 1).isEmpty() && !grdCharges->TextMatrix(above, 2).isEmpty()
        && !grdCharges->TextMatrix(above, 3).isEmpty();
}

void frmPostCharge::showTotal()
{
    // The total is recomputed from the grid at every cell entry, so it also follows the amounts
    // written when column 4 is left.
    txtTotal->setText(ChargeAmounts::groupedAmount(ChargeGrid::total(*grdCharges, false)));
}

void frmPostCharge::placeBox(QWidget* box, int row, int col, bool cellHeight)
{
    const QRect cell = grdCharges->cellRect(row, col);
    // The combo keeps its own height, while the line boxes take the height of the cell.
    box->setGeometry(cell.left(), cell.top(), cell.width(), cellHeight ? cell.height() : box->sizeHint().height());
    box->show();
    box->raise();
    box->setFocus();
}

void frmPostCharge::grdCharges_EnterCell(int row, int col)
{
    showTotal();
    if (row < 1)
        return;
    // Column 3, the description, has no box; only the code lookup writes it.
    if (col == 1) {
        cboCharge->setEditText(grdCharges->TextMatrix(row, 1));
        placeBox(cboCharge, row, col, false);
    } else if (col == 2) {
        txtEntry->setText(grdCharges->TextMatrix(row, 2));
        placeBox(txtEntry, row, col, true);
        txtEntry->selectAll();
    } else if (col == 4) {
        txtAmount->setText(grdCharges->TextMatrix(row, 4));
        // The amount row is remembered so that keepTypedAmount can write the amount back after
        // focus leaves without Enter.
        m_amountRow = row;
        placeBox(txtAmount, row, col, true);
        txtAmount->selectAll();
    }
    // No work below an incomplete line: the current cell climbs to the first
    // line whose line above is complete.
    if (row > 1 && grdCharges->Row() == row && !Valid_PreviewsRow())
        grdCharges->setCurrentCell(row - 2, col);
}

void frmPostCharge::grdCharges_LeaveCell(int row, int col)
{
    if (row < 1)
        return;
    if (col == 1) {
        // The combo's text is stored even when it matches no centre, since the combo accepts free
        // text.
        grdCharges->setTextMatrix(row, 1, cboCharge->currentText());
        cboCharge->hide();
    } else if (col == 2) {
        txtEntry->hide();
    } else if (col == 4) {
        grdCharges->setTextMatrix(row, 4, ChargeAmounts::shownAmount(txtAmount->text()));
        txtAmount->hide();
        // Zero marks that no amount box is open, which keepTypedAmount checks.
        m_amountRow = 0;
    }
}

// An amount typed and left another way than with Enter (Tab, a click
// elsewhere) is kept in its line as well. The cell, and the box over it,
// show the amount as it is read and posted.
void frmPostCharge::keepTypedAmount()
{
    if (m_amountRow < 1 || !txtAmount->isVisible())
        return;
    const QString shown = ChargeAmounts::shownAmount(txtAmount->text());
    grdCharges->setTextMatrix(m_amountRow, 4, shown);
    // The box is rewritten only while it has no focus, so shaping the amount never disturbs text
    // the clerk is still typing.
    if (txtAmount->text() != shown && !txtAmount->hasFocus())
        txtAmount->setText(shown);
}

void frmPostCharge::cboCharge_Enter()
{
    // Enter in the centre combo moves the line on to its code column.
    grdCharges->setCol(2);
}

void frmPostCharge::txtEntry_Enter()
{
    const int row = grdCharges->Row();
    // The lookup is limited to the revenue centre of the line.
    const QString centre = grdCharges->TextMatrix(row, 1);
    ChargeLineLookup::Item item;
    if (ChargeLineLookup::pick(*Globals::objCodeSearch, centre, txtEntry->text(), ChargeLineLookup::Grid::AdditionalCharges,
                               &item)) {
        // A code already chosen is refused, and the box is put back over the cell with its earlier
        // code.
        if (ChargeLineLookup::duplicateRow(*grdCharges, row, centre, item.code)) {
            MsgBox(QStringLiteral("Examination already selected."), MsgIcon::Exclamation, MsgButtons::OK,
                   QStringLiteral("Message"));
            txtEntry->setText(grdCharges->TextMatrix(row, 2));
            placeBox(txtEntry, row, 2, true);
            txtEntry->selectAll();
            return;
        }
        grdCharges->setTextMatrix(row, 2, item.code);
        grdCharges->setTextMatrix(row, 3, item.description);
        // Only an item that carries a rate fills the amount; otherwise an amount already typed
        // stays.
        if (item.writesRate)
            grdCharges->setTextMatrix(row, 4, item.rate);
    }
    // Even when no item is picked, the line moves on to its amount.
    grdCharges->setCol(4);
}

void frmPostCharge::txtAmount_Enter()
{
    const int row = grdCharges->Row();
    // Leave-cell is called directly so that the amount is stored and its box hidden before the
    // move.
    grdCharges_LeaveCell(row, 4);
    if (row == grdCharges->Rows() - 1)
        grdCharges->setRows(grdCharges->Rows() + 1);
    grdCharges->setCurrentCell(row, 1);   // the next line (table rows count from 0)
    grdCharges->scrollTo(grdCharges->gridModel()->index(row, 1));
}

// ---- saving ---------------------------------------------------------------------------

QList<frmPostCharge::ChargeRow> frmPostCharge::rowsToPost(QList<int>* left) const
{
    QList<ChargeRow> rows;
    int row = 1;
    for (; row < grdCharges->Rows(); ++row) {
        const QString centre = grdCharges->TextMatrix(row, 1).trimmed(), code = grdCharges->TextMatrix(row, 2).trimmed();
        const double amount = ChargeAmounts::storedAmount(grdCharges->TextMatrix(row, 4).trimmed());
        if (centre.isEmpty() || code.isEmpty() || !(amount > 0))
            break;
        rows << ChargeRow{row, centre, code, amount};
    }
    // Complete lines below the line that ends the batch.
    for (int below = row + 1; below < grdCharges->Rows(); ++below)
        if (!grdCharges->TextMatrix(below, 1).trimmed().isEmpty() && !grdCharges->TextMatrix(below, 2).trimmed().isEmpty())
            *left << below;
    return rows;
}

void frmPostCharge::cmdSave_Click()
{
    m_search->drop();
    // The amount in an open box is stored before the lines are read.
    keepTypedAmount();
    QList<int> left;
    const QList<ChargeRow> rows = rowsToPost(&left);
    // The warning needs both a batch and lines left below it; with no batch, the later "nothing
    // was posted" message applies.
    if (!left.isEmpty() && !rows.isEmpty()) {
        QStringList numbers;
        for (int row : left)
            numbers << QString::number(row);
        const int stop = rows.size() + 1;
        if (MsgBox(QStringLiteral("Line %1 is incomplete or has no amount above 0, so the lines below it (%2) will not be "
                                  "posted. Post the lines above it anyway?")
                       .arg(stop)
                       .arg(numbers.join(QStringLiteral(", "))),
                   MsgIcon::Exclamation, MsgButtons::YesNo, QStringLiteral("Message"))
            != MsgResult::Yes)
            return;
    }
    if (MsgBox(QStringLiteral("Saving charges. Are you sure?"), MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Message"))
        != MsgResult::Yes)
        return;
    // Both numbers are kept in members, which SaveAdditionalCharges reads for every line.
    RefNum = NewRefNum();
    RequestNum = GetRequestNum();
    if (RefNum.trimmed().isEmpty() || RequestNum.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("The database gave no reference or request number; nothing was posted."), MsgIcon::Critical,
               MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    if (rows.isEmpty()) {
        // The first line cannot be posted: the clerk is told, and the lines stay.
        MsgBox(QStringLiteral("Nothing was posted: line 1 is incomplete or has no amount above 0."), MsgIcon::Exclamation,
               MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    if (!postBatch(rows))
        return;
    // The slip is printed for the new reference number before the window closes as accepted.
    RegistrationCommon::printChargeSlip(RefNum, txtIDNum->text().trimmed(), QStringLiteral("1"));
    unloadMe(QDialog::Accepted);
}

// Every line of the batch, all or nothing.
bool frmPostCharge::postBatch(const QList<ChargeRow>& rows)
{
    Connection& c = db();
    // If any line fails, everything is rolled back, and SaveAdditionalCharges has already shown
    // its own error.
    c.beginTrans();
    for (const ChargeRow& r : rows) {
        if (!SaveAdditionalCharges(txtHospNo->text(), txtIDNum->text(), r.code, r.amount, r.centre,
                                   txtDoctorCode->text().trimmed(), txtAccountCode->text().trimmed())) {
            c.rollbackTrans();
            return false;
        }
    }
    try {
        // A failed commit is reported the same way, and nothing counts as posted.
        c.commitTrans();
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error ") + failureText(e) + QStringLiteral("\nNone of the charges were posted."), MsgIcon::Critical);
        return false;
    }
    return true;
}

bool frmPostCharge::SaveAdditionalCharges(const QString& strHospNum, const QString& strIDnum, const QString& strItemCode,
                                          double fltAmount, const QString& strRevenueID, const QString& strDocID,
                                          const QString& strAccount)
{
    try {
        // RequestNum and RefNum are the members set by cmdSave_Click, and the amount is passed as
        // plain decimal text.
        db().call(QStringLiteral("Bravik..spBrv_SaveBillingChargesAndDepartmentsMaster"),
                  {strHospNum, strIDnum, RequestNum, strItemCode, ChargeAmounts::plainDecimal(fltAmount), strDocID,
                   Globals::objCurrentUser->employeecode(), RefNum, strAccount, strRevenueID, QString()});
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error ") + failureText(e) + QStringLiteral("\nNone of the charges were posted."), MsgIcon::Critical);
        return false;
    }
    return true;
}

QString frmPostCharge::NewRefNum()
{
    const Recordset rs = db().call(QStringLiteral("Patient_Data..sp_Velmora_GetNewRefNum"));
    // An empty result gives an empty number, which cmdSave_Click refuses before it posts anything.
    return rs.isEmpty() ? QString() : rs.text(QStringLiteral("RefNum"));
}

QString frmPostCharge::GetRequestNum()
{
    const Recordset rs = db().call(QStringLiteral("Patient_Data..sp_Velmora_GetNewRequestNum"));
    return rs.isEmpty() ? QString() : rs.text(QStringLiteral("RequestNum"));
}

QString frmPostCharge::GetPackageID(const QString& strIDnum)
{
    // Reads the category of the patient's request whose status is null or empty; with no such
    // request it returns an empty string.
    const Recordset rs = db().execute(
        QStringLiteral("SELECT Category FROM Bravik..tbBravikRequest WHERE IDNum = ? AND (Status IS NULL OR Status = '')"),
        {strIDnum});
    return rs.isEmpty() ? QString() : rs.text(QStringLiteral("Category"));
}

void frmPostCharge::cmdClose_Click()
{
    unloadMe();
}
