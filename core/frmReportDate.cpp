/*
 * Asks for one report date, preset to the server's date, and starts the report named by
 * ReportType: "A" the daily registration census, "B" the daily transaction report.
 */
#include "core/frmReportDate.h"
#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "platform/ui/DatePicker.h"

using namespace Globals;

frmReportDate::frmReportDate(QWidget* parent)
    : ReportPrompt(parent)
{
    setObjectName(QStringLiteral("frmReportDate"));
    dtpReportDate = addDateRow(QStringLiteral("Report Date"), QStringLiteral("dtpReportDate"), true);
    addButtons();
}

void frmReportDate::onLoad()
{
    // The server date is refreshed first, so the picker opens on the current server day.
    ModFunc::RefreshServerDate();
    dtpReportDate->setDate(dtmServerDate.date());
    if (ReportType == QLatin1String("A"))
        setCaption(QStringLiteral("Daily Census Report"));
}

bool frmReportDate::okClicked()
{
    // The date goes to the report as MM/dd/yyyy text. Type "A" passes it twice, and type "B"
    // passes it with the hospital name and address.
    const QString date = dtpReportDate->date().toString(QStringLiteral("MM/dd/yyyy"));
    if (ReportType == QLatin1String("A"))
        runReport(QStringLiteral("Patient_Data"), QStringLiteral("DailyVelmoraRegistration"), {date, date},
                  QStringLiteral("Daily Census Report"), false);
    else if (ReportType == QLatin1String("B"))
        runReport(QStringLiteral("Patient_Data"), QStringLiteral("DailyTransactionReport"),
                  {date, strHospitalName, strHospitalAddress}, QStringLiteral("Daily Transaction Report"), false);
    else
        return false;
    // Reached only after a report ran; other types return false above.
    return true;
}
