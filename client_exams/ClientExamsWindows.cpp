/*
 * Registers the client exam windows by name: the two company search windows as row targets; one
 * client's entry window, with its factory, sub-form name and exam-date stamping, plus a result
 * loader under form type 4; and then the remaining clients' windows through their own registration
 * functions.
 */
#include "client_exams/CompanyWindows.h"
#include "client_exams/PyrondLoad.h"
#include "client_exams/frmPEPyrond.h"
#include "client_exams/frmSearchCompany.h"
#include "client_exams/frmSearchCompanyResult.h"

void registerClientExamsWindows()
{
    RowTargets::addWindow<frmSearchCompany>(QStringLiteral("frmSearchCompany"));
    RowTargets::addWindow<frmSearchCompanyResult>(QStringLiteral("frmSearchCompanyResult"));

    CompanyEntryWindow pyrond;
    pyrond.create = [] { return std::make_unique<ClientRowTarget>(new frmPEPyrond); };
    pyrond.subFormName = QStringLiteral("frmExamPyrond");
    pyrond.stampExamDate = true;
    CompanyEntryWindows::add(QStringLiteral("Pyrond"), pyrond);
    CompanyResultLoaders::add(4, QStringLiteral("Pyrond"), PyrondLoad::open);

    registerDastrelWindows();
    registerKelvadonWindows();
    registerLisomaWindows();
}
