/*
 * Finds a company's patients by last name, lists the stored results of a chosen patient, and
 * reopens a chosen result through the loader registered for the menu mode. Patient searches run
 * beside the window through SearchBeside and arrive in showPatients; a patient's results are read
 * directly by listResults. m_listedHospNum holds the hospital number whose results are listed and
 * is emptied whenever the window loads or the patient list is replaced, which stops
 * CompanyResultLoad until a patient is chosen again. Both lookups call the same procedure, told
 * apart by their mode.
 */
#include "client_exams/frmSearchCompanyResult.h"
#include "ui_frmSearchCompanyResult.h"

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

#include <QSignalBlocker>

using ClientExams::trimBlanks;

// Hosp. No. is column 5, the one patientHospNum reads.
const QString frmSearchCompanyResult::kPatientHeading = QStringLiteral(
    "   |Lastname                             |Firstname                          |Middlename               "
    "|Control No.      |Hosp. No.         ");
// Five sections, the blank one and four named; IDNum is column 1, the key resultKey reads.
const QString frmSearchCompanyResult::kResultHeading = QStringLiteral(
    "   |IDNum         |Examination Date                 |Status                                               "
    "|Medical Examiner                      ");

namespace {

Connection& db()
{
    return Globals::objCurrentUser->sqlconnection();
}

Recordset searchCompanyResult(Connection& conn, const QVariantList& values)
{
    return conn.call(QStringLiteral("Bravik..spBrv_SearchCompanyResult"), values);
}

QVariantList searchValues(const QString& mode, const QString& lastName, const QString& hospNum)
{
    // The procedure's parameters in order: mode, company code, last name, hospital number; a
    // patient search passes no hospital number and a results listing no last name.
    return {mode, Globals::strCompanyCode, lastName, hospNum};
}

} // namespace

frmSearchCompanyResult::frmSearchCompanyResult(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmSearchCompanyResult>())
{
    // A window that only shows or picks: Escape closes it.
    setEscapeCloses();
    ui->setupUi(this);
    txtLastName = ui->txtLastName;
    cmdSearch = ui->cmdSearch;
    cmdClose = ui->cmdClose;
    grdPatient = ui->grdPatient;
    grdResults = ui->grdResults;
    lblNumber = ui->lblNumber;
    grdPatient->setFormatString(kPatientHeading);
    grdResults->setFormatString(kResultHeading);
    // Both lists size their columns to what they list, every bind again.
    for (FlexGrid* list : {grdPatient, grdResults})
        list->showAllColumns();

    CompanySearchUi::wireLastNameBox(txtLastName, grdPatient, [this] { cmdSearch_Click(); });
    m_search = new SearchBeside(this, grdPatient);
    m_search->countIn(lblNumber);
    connect(cmdSearch, &QPushButton::clicked, this, guarded([this] { cmdSearch_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this, guarded([this] { cmdClose_Click(); }));
    connect(grdPatient, &FlexGrid::gridDoubleClicked, this, guarded([this] { grdPatient_DblClick(); }));
    connect(grdPatient, &FlexGrid::returnPressed, this, guarded([this] { grdPatient_DblClick(); }));
    connect(grdResults, &FlexGrid::gridDoubleClicked, this, guarded([this] { CompanyResultLoad(); }));
    connect(grdResults, &FlexGrid::returnPressed, this, guarded([this] { CompanyResultLoad(); }));
    GeneralResultsUi::fixedDialog(this);
}

frmSearchCompanyResult::~frmSearchCompanyResult() = default;

void frmSearchCompanyResult::onLoad()
{
    {
        // The grid's signals are blocked while it is emptied and given its heading again, and
        // released when the block ends.
        const QSignalBlocker block(grdPatient);
        grdPatient->bind(Recordset());
        grdPatient->setFormatString(kPatientHeading);
    }
    // Each load starts with both lists empty, a count of 0 and no listed patient.
    showResults(Recordset());
    lblNumber->setText(QStringLiteral("0"));
    m_listedHospNum.clear();
    txtLastName->setFocus(Qt::OtherFocusReason);
}

// A search that finds nobody changes nothing: the earlier patients, their
// count and the results listed stay.
void frmSearchCompanyResult::cmdSearch_Click()
{
    // Mode "0" looks up the company's patients by the trimmed last name.
    const QVariantList values = searchValues(QStringLiteral("0"), trimBlanks(txtLastName->text()), QString());
    m_search->start(db(), [values](Connection& c) { return searchCompanyResult(c, values); },
                    [this](const Recordset& rs) { showPatients(rs); });
}

void frmSearchCompanyResult::showPatients(const Recordset& rs)
{
    if (rs.isEmpty())
        return;
    CompanySearchUi::showList(grdPatient, rs, kPatientHeading);
    m_search->showCount(rs);
    // The results listed before belong to an earlier patient list, so they are emptied along with
    // the listed hospital number.
    m_listedHospNum.clear();
    showResults(Recordset());
}

void frmSearchCompanyResult::cmdClose_Click()
{
    unloadMe();
}

void frmSearchCompanyResult::grdPatient_DblClick()
{
    m_search->drop();
    // A heading row or an empty hospital number leaves the results listed before untouched.
    if (patientHospNum().isEmpty())
        return;
    listResults();
}

void frmSearchCompanyResult::listResults()
{
    // Read again from the grid on every call, so the relist after CompanyResultLoad follows
    // whichever patient row is selected then.
    m_listedHospNum = patientHospNum();
    if (m_listedHospNum.isEmpty()) {
        showResults(Recordset());
        return;
    }
    // Mode "1" reads that hospital number's results directly rather than beside the window, and
    // the reply is bound at once.
    showResults(searchCompanyResult(db(), searchValues(QStringLiteral("1"), QString(), m_listedHospNum)));
}

void frmSearchCompanyResult::showResults(const Recordset& rs)
{
    grdResults->bind(rs);
    // The heading over the shown columns; the codes behind them keep their names.
    QString heading = kResultHeading;
    // The fixed heading has 4 bars, so 5 sections; a recordset of 7 columns would get two more
    // sections, each named from its row-0 text padded to 16 characters.
    const int sections = int(heading.count(QLatin1Char('|'))) + 1;
    for (int c = sections; c < grdResults->Cols(); ++c)
        heading += QLatin1Char('|') + grdResults->TextMatrix(0, c).leftJustified(16, QLatin1Char(' '));
    grdResults->setFormatString(heading);
    // An empty result keeps only the heading row and selects row 0, so resultCell and resultKey
    // return empty until a real row is listed.
    if (rs.isEmpty())
        grdResults->setRows(1);
    grdResults->setRow(rs.isEmpty() ? 0 : 1);
}

QString frmSearchCompanyResult::resultKey() const
{
    return trimBlanks(resultCell(1));
}

QString frmSearchCompanyResult::resultCell(int col) const
{
    const int row = grdResults->Row();
    // Rows out of range, the heading row 0 included, give an empty string.
    return row < 1 || row >= grdResults->Rows() ? QString() : grdResults->TextMatrix(row, col);
}

QString frmSearchCompanyResult::patientHospNum() const
{
    const int row = grdPatient->Row();
    return row < 1 || row >= grdPatient->Rows() ? QString() : trimBlanks(grdPatient->TextMatrix(row, 5));
}

// Only a chosen result of a chosen patient is reopened: an empty key would
// open an examination that could be saved under no ID number.
void frmSearchCompanyResult::CompanyResultLoad()
{
    if (m_listedHospNum.isEmpty() || resultKey().isEmpty())
        return;
    // A menu mode without a loader opens nothing, but the results are still read again below.
    if (const CompanyResultLoaders::Loader* loader = CompanyResultLoaders::find(Globals::strMenuMode))
        (*loader)(*this);
    // Reads the selected patient's results again after the loader has run.
    listResults();
}
