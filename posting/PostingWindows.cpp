/*
 * Registers every posting window type with RowTargets under a name, so other windows can open them
 * by that text. Each name is its class name spelled out, and for the windows whose constructors
 * set an object name it is that same string.
 */
#include "posting/PostingWindows.h"
#include "core/RowTargets.h"
#include "posting/frmPERegister.h"
#include "posting/frmPERegisterEditing.h"
#include "posting/frmOutConsultation.h"
#include "posting/frmOutRequest.h"
#include "posting/frmPostCharge.h"
#include "posting/frmRequestCancellation.h"

void registerPostingWindows()
{
    RowTargets::addWindow<frmPERegister>(QStringLiteral("frmPERegister"));
    RowTargets::addWindow<frmPERegisterEditing>(QStringLiteral("frmPERegisterEditing"));
    RowTargets::addWindow<frmOutRequest>(QStringLiteral("frmOutRequest"));
    RowTargets::addWindow<frmOutConsultation>(QStringLiteral("frmOutConsultation"));
    RowTargets::addWindow<frmPostCharge>(QStringLiteral("frmPostCharge"));
    RowTargets::addWindow<frmRequestCancellation>(QStringLiteral("frmRequestCancellation"));
}
