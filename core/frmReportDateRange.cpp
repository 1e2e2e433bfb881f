/*
 * Asks for a begin and an end date, both preset to the server date, plus an inpatient/outpatient
 * choice that only type "A" shows. onLoad takes the caption from a table keyed by ReportType.
 * okClicked builds the shared parameters (hospital name, address, begin, end), adds the patient
 * kind for "A", and runs the matching report. A type outside "A" to "D" starts nothing and returns
 * false.
 */
#include "core/frmReportDateRange.h"
#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "platform/ui/DatePicker.h"
#include <QHBoxLayout>
#include <QRadioButton>

using namespace Globals;

frmReportDateRange::frmReportDateRange(QWidget* parent)
    : ReportPrompt(parent)
{
    setObjectName(QStringLiteral("frmReportDateRange"));
    dtpReportDate = addDateRow(QStringLiteral("Begin Date"), QStringLiteral("dtpReportDate"), true);
    dtpEndDate = addDateRow(QStringLiteral("End Date"), QStringLiteral("dtpEndDate"), false);
    auto* options = new QHBoxLayout;
    optIn = new QRadioButton(QStringLiteral("Inpatient"), this);
    optIn->setObjectName(QStringLiteral("optIn"));
    optOut = new QRadioButton(QStringLiteral("Out patient"), this);
    optOut->setObjectName(QStringLiteral("optOut"));
    // Outpatient is the default, so type "A" sends "O" unless Inpatient is picked.
    optOut->setChecked(true);
    options->addWidget(optIn);
    options->addWidget(optOut);
    options->addStretch();
    body()->addLayout(options);
    addButtons();
}

void frmReportDateRange::onLoad()
{
    ModFunc::RefreshServerDate();
    dtpReportDate->setDate(dtmServerDate.date());
    dtpEndDate->setDate(dtmServerDate.date());
    // A type with no row here keeps the default caption and leaves both radio buttons visible.
    const struct { const char* kind; const char* caption; } captions[] = {
        {"A", "Daily Transaction"}, {"B", "Census Report (per Company)"},
        {"C", "Census Report (Walkin)"}, {"D", "Census Report (Company)"}};
    for (const auto& c : captions) {
        if (ReportType == QLatin1String(c.kind)) {
            setCaption(QString::fromLatin1(c.caption));
            // For "B" to "D" the buttons are hidden, since their reports are sent no patient kind.
            optIn->setVisible(ReportType == QLatin1String("A"));
            optOut->setVisible(ReportType == QLatin1String("A"));
        }
    }
}

bool frmReportDateRange::okClicked()
{
    const QString begin = dtpReportDate->date().toString(QStringLiteral("MM/dd/yyyy"));
    const QString end = dtpEndDate->date().toString(QStringLiteral("MM/dd/yyyy"));
    // Every report gets these four values in this order; only "A" appends a fifth, "O" for
    // outpatient or "I" for inpatient.
    QVariantList params{strHospitalName, strHospitalAddress, begin, end};
    if (ReportType == QLatin1String("A")) {
        params << (optOut->isChecked() ? QStringLiteral("O") : QStringLiteral("I"));
        runReport(QStringLiteral("Bravik"), QStringLiteral("ReportDailyTransaction"), params,
                  QStringLiteral("Daily Census Report"), false);
    } else if (ReportType == QLatin1String("B")) {
        runReport(QStringLiteral("Bravik"), QStringLiteral("ReportCensusPerCompany"), params,
                  QStringLiteral("Census Report (per Company)"), false);
    } else if (ReportType == QLatin1String("C")) {
        runReport(QStringLiteral("Bravik"), QStringLiteral("ReportCensusWalkIn"), params,
                  QStringLiteral("Census Report (WalkIn)"), false);
    } else if (ReportType == QLatin1String("D")) {
        // "D" shares its caption with "B" but runs a different procedure and passes true as the
        // last argument.
        runReport(QStringLiteral("Bravik"), QStringLiteral("ReportCensusPerCompanyALL"), params,
                  QStringLiteral("Census Report (per Company)"), true);
    } else {
        // No report for this type, so the prompt reports false.
        return false;
    }
    return true;
}
