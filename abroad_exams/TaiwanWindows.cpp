#include "abroad_exams/AbroadWindows.h"
#include "abroad_exams/TaiwanLoad.h"
#include "abroad_exams/frmPETaiwan.h"
#include "core/RowTargets.h"
#include "general_results/ResultLoaders.h"
#include "general_results/frmSearchResult.h"

void registerTaiwanWindows()
{
    // A new window for every opening: each starts from its presets.
    RowTargets::addWindow<frmPETaiwan>(QStringLiteral("frmPETaiwan"));
    // The patients of a Taiwan inquiry are searched by last and first name;
    // a search that finds nobody leaves the earlier patients listed.
    ResultLoaders::add(QStringLiteral("TaiwanResult"),
                       {QStringLiteral("8"), frmSearchResult::kTaiwanHeading, QStringLiteral("2"),
                        [](frmSearchResult& inquiry) { LoadTaiwanResult(inquiry); }, true});
}
