#include "client_exams/CompanyWindows.h"
#include "client_exams/KelvadonLoad.h"
#include "client_exams/frmPEKelvadon.h"

// The Kelvadon entry window and its result loader. The window has no
// findings sub-form: the request search writes the examiner into the window
// itself and stamps the examination date there.
void registerKelvadonWindows()
{
    CompanyEntryWindow kelvadon;
    kelvadon.create = [] { return std::make_unique<ClientRowTarget>(new frmPEKelvadon); };
    kelvadon.stampExamDate = true;
    CompanyEntryWindows::add(QStringLiteral("KVN"), kelvadon);
    CompanyResultLoaders::add(2, QStringLiteral("KVN"), KelvadonLoad::open);
}
