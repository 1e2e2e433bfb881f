#include "abroad_exams/AbroadWindows.h"
#include "abroad_exams/frmPEOtherCountry.h"
#include "client_exams/CompanyWindows.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "platform/ui/ModalHost.h"

// The other-country window: a new entry from the company request search,
// a stored result from the company result search, which hands the result's
// key over before the window loads, so that the window loads it itself.
void registerOtherCountryWindows()
{
    CompanyEntryWindow entry;
    entry.create = [] { return std::make_unique<ClientRowTarget>(new frmPEOtherCountry); };
    entry.subFormName = QStringLiteral("frmExamOtherCountry");
    entry.newAdmission = true;
    entry.stampExamDate = false;
    CompanyEntryWindows::add(QStringLiteral("OtherCountry"), entry);

    CompanyResultLoaders::add(5, QStringLiteral("OtherCountry"), [](frmSearchCompanyResult& search) {
        frmPEOtherCountry exam;
        exam.setAdmissionNumber(search.resultKey());
        showModal(&exam);
    });
}
