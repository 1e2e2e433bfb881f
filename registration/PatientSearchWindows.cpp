#include "registration/PatientSearchWindows.h"
#include "core/RowTargets.h"
#include "registration/frmSearcher.h"

void registerPatientSearchWindows()
{
    // A new window for every opening: each opening starts from its first state.
    RowTargets::addWindow<frmSearcher>(QStringLiteral("frmSearcher"));
}
