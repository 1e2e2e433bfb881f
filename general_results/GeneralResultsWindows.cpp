/*
 * Adds the general-results windows to the row-target table and adds the inquiry's "SearchResult"
 * loader.
 */
#include "general_results/GeneralResultsWindows.h"
#include "core/RowTargets.h"
#include "general_results/ResultLoaders.h"
#include "general_results/frmPhysicalExamination.h"
#include "general_results/frmSearchResult.h"

void registerGeneralResultsWindows()
{
    RowTargets::addWindow<frmPhysicalExamination>(QStringLiteral("frmPhysicalExamination"));
    RowTargets::addWindow<frmSearchResult>(QStringLiteral("frmSearchResult"));
    // Mode "4", the general heading, an empty search kind (the focus rules choose), and an opener
    // calling LoadPhysicalExamResult.
    ResultLoaders::add(QStringLiteral("SearchResult"),
                       {QStringLiteral("4"), frmSearchResult::kGeneralHeading, QString(),
                        [](frmSearchResult& inquiry) { inquiry.LoadPhysicalExamResult(); }});
}
