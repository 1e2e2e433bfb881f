/*
 * Keeps, in one file-static flag, whether Globals::FinalResultBuffer holds a loaded result, and
 * empties the buffer's result texts and doctor codes on unload.
 */
#include "older_exam/FinalResultLifecycle.h"
#include "core/Globals.h"

namespace FinalResultLifecycle {

namespace {
bool s_loaded = false;
}

void clearOnUnload()
{
    Globals::FinalResult& b = Globals::FinalResultBuffer;
    for (QString* text : {&b.strNormalXray, &b.strNormalECG, &b.strNormalCBC, &b.strNormalUrinalysis,
                          &b.strNormalFecalysis, &b.strNormalOthers, &b.strFindingXray, &b.strFindingECG,
                          &b.strFindingCBC, &b.strFindingUrinalysis, &b.strFindingFecalysis, &b.strFindingOthers,
                          &b.strRemarks, &b.strRecommendation, &b.strRecoMemo, &b.strExaminerCode, &b.strDeptHeadCode})
        text->clear();
    // Clearing and resetting the flag go together, so an emptied buffer is never reported as
    // loaded.
    s_loaded = false;
}

void markLoaded(bool loaded)
{
    s_loaded = loaded;
}

bool isLoaded()
{
    return s_loaded;
}

} // namespace FinalResultLifecycle
