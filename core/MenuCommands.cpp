#include "core/MenuCommands.h"
#include "core/Globals.h"
#include "core/RowTargets.h"
#include "core/UserSettingsAccess.h"
#include "core/frmReportDate.h"
#include "core/frmReportDateRange.h"
#include "core/modErrorHandling.h"
#include "platform/db/DbError.h"
#include "platform/ui/Failure.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"
#include <memory>

using namespace Globals;

namespace MenuCommands {

namespace {

// A report prompt of the given kind, one per opening.
template <typename Prompt>
void openPrompt(const char* kind)
{
    auto prompt = std::make_unique<Prompt>();
    prompt->ReportType = QString::fromLatin1(kind);
    showModal(prompt.get());
}

void setMode(const char* mode)
{
    strMenuMode = QString::fromLatin1(mode);
}

void setMode(const char* mode, const char* companyCode)
{
    strMenuMode = QString::fromLatin1(mode);
    strCompanyCode = QString::fromLatin1(companyCode);
}

// A window of a later subsystem, registered by name when the program starts
// (see RowTargets.h); shown modally, it returns when the window has closed.
// Nothing opens while no subsystem has registered it.
void openRegistered(const char* window)
{
    if (std::unique_ptr<RowTarget> target = RowTargets::create(QString::fromLatin1(window)))
        target->show();
}

void runCommand(MenuId menuId)
{
    switch (menuId) {
    case MenuId::OutPatientRegister:    // frmOutPatientIndex: FormType "New Registration", names "", ReturnColumn 3
        break;
    case MenuId::PERegister:    // frmSearcher
        setMode("SearchPatient");
        break;
    case MenuId::PostCharge:    // frmPostCharge
    case MenuId::Cancellation:  // frmRequestCancellation
        break;
    case MenuId::OPRequest:
        setMode("SearchOutPatient");
        break;
    case MenuId::OPConsult:
        setMode("SearchOutConsultation");
        break;
    case MenuId::AnnualPE:
        setMode("SearchRequest");
        break;
    // client entries: frmSearchCompany
    case MenuId::Dastrel: setMode("Dastrel", "C2"); break;
    case MenuId::KVN: setMode("KVN", ""); break;
    case MenuId::Lisoma: setMode("Lisoma", "LISO"); break;
    case MenuId::Pyrond: setMode("Pyrond", "P19"); break;
    case MenuId::Taiwan: setMode("Taiwan"); break;           // frmSearcher; the company code stays
    case MenuId::OtherCountry: setMode("OtherCountry", "Other"); break;
    case MenuId::Update:
        setMode("SearchResult");
        openRegistered("frmSearchResult");
        break;
    // client results: frmSearchCompanyResult
    case MenuId::DastrelResult: setMode("Dastrel", "C2"); break;
    case MenuId::KVNResult: setMode("KVN", "M9"); break;
    case MenuId::LisomaResult: setMode("LisomaResult", "LISO"); break;
    case MenuId::PyrondResult: setMode("Pyrond", "P19"); break;
    case MenuId::TaiwanResult:                   // the company code stays
        setMode("TaiwanResult");
        openRegistered("frmSearchResult");
        break;
    case MenuId::OtherResult: setMode("OtherCountry", "OTHE"); break;
    case MenuId::Daily: openPrompt<frmReportDateRange>("A"); break;
    case MenuId::DailyCensus: openPrompt<frmReportDate>("A"); break;
    case MenuId::Company: openPrompt<frmReportDateRange>("D"); break;
    case MenuId::All: openPrompt<frmReportDateRange>("B"); break;
    case MenuId::CensusWalkIn: openPrompt<frmReportDateRange>("C"); break;
    default:
        break;
    }
}

} // namespace

void run(MenuId menuId)
{
    // A command that fails is abandoned and the main window stays as it was.
    runGuarded([menuId] { runCommand(menuId); });
}

void userSettings()
{
    runGuarded([] { openUserSettings(); });
}

} // namespace MenuCommands
