/*
 * Lists posted requests found by a search text, either per package or per examination, and lets
 * the clerk cancel or reprint the one chosen in the grid. A search runs through SearchBeside with
 * a stored procedure picked by the mode buttons, and its result comes back to showFound, which
 * binds the grid and retitles it for the mode then checked. Cancel and Reprint both read the
 * chosen row through dataRow, so they act only on a row that holds an admission number. A cancel
 * that returns searches again with the same text.
 */
#include "posting/frmRequestCancellation.h"
#include "ui_frmRequestCancellation.h"

#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SearchBeside.h"
#include "platform/user/CurrentUser.h"
#include "posting/RegistrationCommon.h"

#include <QKeyEvent>

// The two title strings differ only in columns 3 and 4: per package they hold the package id and
// name, per exam the item id and description, while the Column enum calls them ItemId and ItemName
// in both modes.
const QString frmRequestCancellation::kPerPackageFormat = QStringLiteral(
    "    |Adm #      | Patients Name                        |PackageID   |Package                                                |Chargeslip           |Amount             |Status                    |Transaction Date      ");
const QString frmRequestCancellation::kPerExamFormat = QStringLiteral(
    "    |Adm #      | Patients Name                        |ItemID      |Description                                            |Chargeslip           |Amount             |Status                    |Transaction Date      ");

frmRequestCancellation::frmRequestCancellation(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmRequestCancellation>())
{
    // A window that only shows or picks: Escape closes it.
    setEscapeCloses();
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRequestCancellation"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    txtSearch = ui->txtSearch;
    cmdSearch = ui->cmdSearch;
    optPerPack = ui->optPerPack;
    optPerExam = ui->optPerExam;
    grdDetails = ui->grdDetails;
    cmdReprint = ui->cmdReprint;
    cmdCancel = ui->cmdCancel;
    cmdClose = ui->cmdClose;

    // A search box: typed letters in upper case.
    installKeyFilter(txtSearch, [](int key) { return ModFunc::UpperCaseKey(key); });
    txtSearch->installEventFilter(this);
    m_search = new SearchBeside(this, grdDetails);
    // Clicking either mode button searches again with the same text, so the list and its titles
    // follow the mode.
    connect(cmdSearch, &QPushButton::clicked, this, guarded([this] { Search(); }));
    connect(optPerPack, &QRadioButton::clicked, this, guarded([this] { Search(); }));
    connect(optPerExam, &QRadioButton::clicked, this, guarded([this] { Search(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    connect(cmdReprint, &QPushButton::clicked, this, guarded([this] { cmdReprint_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this, guarded([this] { cmdClose_Click(); }));
}

frmRequestCancellation::~frmRequestCancellation() = default;

void frmRequestCancellation::onLoad()
{
    // Only the title row before the first search, so dataRow finds nothing to act on.
    grdDetails->setRows(1);
    titleColumns();
}

void frmRequestCancellation::titleColumns()
{
    // Called from onLoad and after each search result, so the titles match whichever mode button
    // is checked at that moment.
    grdDetails->setFormatString(perPackage() ? kPerPackageFormat : kPerExamFormat);
    // A column is at least as wide as its title, and wide enough for what it
    // lists; every column is in view at once, in a window as wide as its
    // screen.
    grdDetails->fitColumnsToText();
    grdDetails->showAllColumns();
}

bool frmRequestCancellation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the search box runs the search, and the event is consumed so it goes no
        // further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runGuarded([this] { Search(); });
            return true;
        }
    }
    return Window::eventFilter(watched, event);
}

bool frmRequestCancellation::perPackage() const
{
    return optPerPack->isChecked();
}

void frmRequestCancellation::Search()
{
    const QString procedure = perPackage() ? QStringLiteral("Bravik..spBrv_SearchRequestForCancellation")
                                           : QStringLiteral("Bravik..spBrv_SearchRequestCancellationPerExam");
    // Both procedures take one parameter, the search text as trimmed at the moment Search is
    // called.
    m_search->start(Globals::objCurrentUser->sqlconnection(),
                    [procedure, text = txtSearch->text().trimmed()](Connection& c) { return c.call(procedure, {text}); },
                    [this](const Recordset& rs) { showFound(rs); });
}

void frmRequestCancellation::showFound(const Recordset& rs)
{
    if (!rs.isEmpty()) {
        grdDetails->bind(rs);
    } else {
        // An empty result clears the grid down to its title row, so no earlier request stays
        // selectable.
        grdDetails->Clear();
        grdDetails->setRows(1);
    }
    titleColumns();
}

int frmRequestCancellation::dataRow() const
{
    const int row = grdDetails->Row();
    // Row 0 is the title row, and a row whose admission cell is empty also gives 0, so the
    // handlers below need only test for 0.
    return row >= 1 && !grdDetails->TextMatrix(row, AdmNo).isEmpty() ? row : 0;
}

void frmRequestCancellation::cmdCancel_Click()
{
    m_search->drop();
    const int row = dataRow();
    if (!row) {
        MsgBox(QStringLiteral("There is no request to cancel. Search for it and choose it in the list first."),
               MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    // Any text at all in the Status cell refuses the cancel.
    if (!grdDetails->TextMatrix(row, Status).isEmpty()) {
        MsgBox(QStringLiteral("You cannot cancel request.(Cancelled/With Result Status)"), MsgIcon::Information,
               MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    if (MsgBox(QStringLiteral("Do you want to cancel this request? "), MsgIcon::Question, MsgButtons::YesNo,
               QStringLiteral("Message"))
        != MsgResult::Yes)
        return;
    Connection& c = Globals::objCurrentUser->sqlconnection();
    const QString slip = grdDetails->TextMatrix(row, ChargeSlip).trimmed(), adm = grdDetails->TextMatrix(row, AdmNo).trimmed();
    // Per package the procedure gets slip, admission number and the clerk's employee code; per
    // exam the row's item id and transaction date go between the admission number and the employee
    // code.
    if (perPackage())
        c.call(QStringLiteral("Bravik..spBrv_CancelRequest"), {slip, adm, Globals::objCurrentUser->employeecode()});
    else
        c.call(QStringLiteral("Bravik..spBrv_CancelRequestPerExam"),
               {slip, adm, grdDetails->TextMatrix(row, ItemId).trimmed(), grdDetails->TextMatrix(row, TransDate).trimmed(),
                Globals::objCurrentUser->employeecode()});
    MsgBox(QStringLiteral("Data successfuly cancelled."), MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    // The list is reloaded with the text still in the box.
    Search();
}

void frmRequestCancellation::cmdReprint_Click()
{
    m_search->drop();
    const int row = dataRow();
    if (!row) {
        MsgBox(QStringLiteral("There is no charge slip to reprint. Search for it and choose it in the list first."),
               MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    // The third argument is "0" in per-package mode and "1" per exam.
    RegistrationCommon::printChargeSlip(grdDetails->TextMatrix(row, ChargeSlip).trimmed(),
                                        grdDetails->TextMatrix(row, AdmNo).trimmed(),
                                        perPackage() ? QStringLiteral("0") : QStringLiteral("1"));
}

void frmRequestCancellation::cmdClose_Click()
{
    // Escape closes the window as well, through setEscapeCloses.
    unloadMe();
}
