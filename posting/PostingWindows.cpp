#include "posting/PostingWindows.h"
#include "core/RowTargets.h"
#include "posting/frmPERegister.h"
#include "posting/frmPERegisterEditing.h"

void registerPostingWindows()
{
    RowTargets::addWindow<frmPERegister>(QStringLiteral("frmPERegister"));
    RowTargets::addWindow<frmPERegisterEditing>(QStringLiteral("frmPERegisterEditing"));
}
