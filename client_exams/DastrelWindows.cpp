/*
 * Registers Dastrel with both company searches under the menu mode "Dastrel": an entry window with
 * the frmExamDastrel sub-form, and DastrelLoad::open at rank 1.
 */
#include "client_exams/CompanyWindows.h"
#include "client_exams/DastrelLoad.h"
#include "client_exams/frmPEDastrel.h"

// The Dastrel entry window and its result loader.
void registerDastrelWindows()
{
    CompanyEntryWindow dastrel;
    dastrel.create = [] { return std::make_unique<ClientRowTarget>(new frmPEDastrel); };
    dastrel.subFormName = QStringLiteral("frmExamDastrel");
    dastrel.stampExamDate = true;
    CompanyEntryWindows::add(QStringLiteral("Dastrel"), dastrel);
    CompanyResultLoaders::add(1, QStringLiteral("Dastrel"), DastrelLoad::open);
}
