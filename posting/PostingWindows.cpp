#include "posting/PostingWindows.h"
#include "core/RowTargets.h"
#include "posting/frmPERegister.h"

void registerPostingWindows()
{
    RowTargets::addWindow<frmPERegister>(QStringLiteral("frmPERegister"));
}
