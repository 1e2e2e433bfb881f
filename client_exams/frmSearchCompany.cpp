/*
 * Lists a client company's requests, searches them by last name and opens the examination window
 * registered for the current menu mode, filled from the chosen row. Both the first listing and
 * each search run through SearchBeside, which hands its result to showRequests and shows the count
 * in lblNumber. Each search captures the company code when it starts; closing the window drops any
 * running search and empties the code. Choosing a row, by double-click or Return, copies its
 * identity and examiner cells into the new window by control name.
 */
#include "client_exams/frmSearchCompany.h"
#include "ui_frmSearchCompany.h"

#include "client_exams/ClientExamWindow.h"
#include "client_exams/CompanySearchUi.h"
#include "client_exams/CompanyWindows.h"
#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/SearchBeside.h"
#include "platform/user/CurrentUser.h"

#include <QDateTime>

// After the blank first column the columns are numbered from 1: last name 1, first 2, middle 3,
// control 4, hospital 5, trans. 8, ID 9, examiner code 10, medical examiner 11;
// grdPatient_DblClick reads cells by these numbers.
const QString frmSearchCompany::kHeading = QStringLiteral(
    "   |Last Name             |First Name            |Middle Name       |Control No.  |Hospital No. |Code    "
    "|Company                       |Trans. No.  |ID No.        |Examiner Code |Medical Examiner              ");

namespace {

// The company's requests a search finds, read beside the window.
BesideCall::Read searchRequest(const QString& mode, const QString& lastName)
{
    // The parameters, the company code included, are copied into the read when it is made, so a
    // later change to Globals::strCompanyCode doesn't reach a search already under way; the three
    // empty strings fill the unused positions.
    return [values = QVariantList{mode, lastName, QString(), QString(), QString(), Globals::strCompanyCode}](Connection& c) {
        return c.call(QStringLiteral("Bravik..spBrv_SearchRequest"), values);
    };
}

Connection& db()
{
    return Globals::objCurrentUser->sqlconnection();
}

} // namespace

frmSearchCompany::frmSearchCompany(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmSearchCompany>())
{
    // A window that only shows or picks: Escape closes it.
    setEscapeCloses();
    ui->setupUi(this);
    txtLastName = ui->txtLastName;
    cmdSearch = ui->cmdSearch;
    cmdClose = ui->cmdClose;
    grdPatient = ui->grdPatient;
    lblNumber = ui->lblNumber;
    m_caption = windowTitle();
    grdPatient->setFormatString(kHeading);
    // The list takes the width its screen leaves it as the window opens, and
    // sizes its columns to what it lists, every bind again.
    grdPatient->showAllColumns();

    CompanySearchUi::wireLastNameBox(txtLastName, grdPatient, [this] { cmdSearch_Click(); });
    m_search = new SearchBeside(this, grdPatient);
    m_search->countIn(lblNumber);
    connect(cmdSearch, &QPushButton::clicked, this, guarded([this] { cmdSearch_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this, guarded([this] { cmdClose_Click(); }));
    connect(grdPatient, &FlexGrid::gridDoubleClicked, this, guarded([this] { grdPatient_DblClick(); }));
    connect(grdPatient, &FlexGrid::returnPressed, this, guarded([this] { grdPatient_DblClick(); }));
    GeneralResultsUi::fixedDialog(this);
}

frmSearchCompany::~frmSearchCompany() = default;

void frmSearchCompany::onLoad()
{
    // The mode is appended to the caption saved in the constructor, so loading again never stacks
    // it twice.
    setWindowTitle(m_caption + QStringLiteral(" ( ") + Globals::strMenuMode + QStringLiteral(" )"));
    // Mode "3" with an empty name lists the company's requests as the window opens;
    // cmdSearch_Click uses mode "4" with the typed name.
    m_search->start(db(), searchRequest(QStringLiteral("3"), QString()), [this](const Recordset& rs) { showRequests(rs); });
    txtLastName->setFocus(Qt::OtherFocusReason);
}

void frmSearchCompany::onUnload(bool& cancel)
{
    // cancel is never set, so closing is never refused.
    Q_UNUSED(cancel);
    // The running search is dropped before the company code is emptied.
    m_search->drop();
    Globals::strCompanyCode.clear();
}

void frmSearchCompany::showRequests(const Recordset& rs)
{
    CompanySearchUi::showList(grdPatient, rs, kHeading);
    m_search->showCount(rs);
}

void frmSearchCompany::cmdSearch_Click()
{
    // The typed last name is trimmed before it is sent; each result replaces the list through
    // showRequests.
    m_search->start(db(), searchRequest(QStringLiteral("4"), ClientExams::trimBlanks(txtLastName->text())),
                    [this](const Recordset& rs) { showRequests(rs); });
}

void frmSearchCompany::cmdClose_Click()
{
    unloadMe();
}

// Opens the client window of the menu mode for the chosen request; an empty
// list, or a row without a request, opens nothing.
void frmSearchCompany::grdPatient_DblClick()
{
    // Any running search is dropped before the chosen row is read.
    m_search->drop();
    const int row = grdPatient->Row();
    // Row 0 is the heading, so only rows 1 to Rows()-1 count, and a row whose ID No. cell (column
    // 9) is blank is skipped.
    if (row < 1 || row >= grdPatient->Rows() || grdPatient->TextMatrix(row, 9).trimmed().isEmpty())
        return;
    const CompanyEntryWindow* entry = CompanyEntryWindows::find(Globals::strMenuMode);
    // A menu mode with no registered window, or one without a create function, opens nothing.
    if (!entry || !entry->create)
        return;
    std::unique_ptr<RowTarget> target = entry->create();
    if (!target)
        return;
    auto cell = [this, row](int col) { return grdPatient->TextMatrix(row, col); };
    if (entry->newAdmission)
        target->setProperty(QStringLiteral("AdmissionNumber"), QString());
    const QList<QPair<const char*, int>> identity{{"txtSname", 1}, {"txtFname", 2}, {"txtMname", 3}, {"txtContNo", 4},
                                                  {"txtHospNo", 5}, {"txtTransNo", 8}, {"txtIDNum", 9}};
    for (const auto& [box, col] : identity)
        target->setText(QString::fromLatin1(box), cell(col));
    const QString date = QStringLiteral("dtExamDate");
    // Without a sub-form the examiner boxes are on the window itself; otherwise their names are
    // prefixed with the sub-form's name and a dot.
    if (entry->subFormName.isEmpty()) {
        target->setText(QStringLiteral("txtECode"), cell(10));
        target->setText(QStringLiteral("txtExaminer"), cell(11));
        if (entry->stampExamDate)
            target->setDateTime(date, QDateTime::currentDateTime());
    } else {
        if (entry->stampExamDate)
            target->setDateTime(date, QDateTime::currentDateTime());
        target->setText(entry->subFormName + QStringLiteral(".txtECode"), cell(10));
        target->setText(entry->subFormName + QStringLiteral(".txtExaminer"), cell(11));
    }
    // Shown only after every box and the date have been set.
    target->show();
}
