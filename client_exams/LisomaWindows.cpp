#include "client_exams/CompanyWindows.h"
#include "client_exams/LisomaLoad.h"
#include "client_exams/frmPELisoma.h"

// The Lisoma entry window and its result loader. A new entry is keyed by
// no stored result (AdmissionNumber "") and dates itself; a stored result
// is reopened by its key alone, the window loading it when it opens.
void registerLisomaWindows()
{
    CompanyEntryWindow lisoma;
    lisoma.create = [] { return std::make_unique<ClientRowTarget>(new frmPELisoma); };
    lisoma.subFormName = QStringLiteral("frmExamLisoma");
    lisoma.newAdmission = true;
    lisoma.stampExamDate = false;
    CompanyEntryWindows::add(QStringLiteral("Lisoma"), lisoma);
    CompanyResultLoaders::add(3, QStringLiteral("LisomaResult"), LisomaLoad::open, Qt::CaseInsensitive);
}
