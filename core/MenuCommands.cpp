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
    Globals::strMenuMode = QString::fromLatin1(mode);
}

void setMode(const char* mode, const char* companyCode)
{
    Globals::strMenuMode = QString::fromLatin1(mode);
    Globals::strCompanyCode = QString::fromLatin1(companyCode);
}

// A window of a later subsystem, registered by name when the program starts
// (see RowTargets.h); shown modally, it returns when the window has closed.
// Nothing opens while no subsystem has registered it.
void openRegistered(const char* window)
{
    if (std::unique_ptr<RowTarget> target = RowTargets::create(QString::fromLatin1(window)))
        target->show();
}

// The patient search in a mode.
void openSearcher(const char* mode)
{
    setMode(mode);
    openRegistered("frmSearcher");
}

void runCommand(MenuId menuId)
{
    switch (menuId) {
    case MenuId::OutPatientRegister:    // the out-patient index, registered by the registration subsystem
        if (std::unique_ptr<RowTarget> index = RowTargets::create(QStringLiteral("frmOutPatientIndex"))) {
            index->setProperty(QStringLiteral("FormType"), QStringLiteral("New Registration"));
            index->setProperty(QStringLiteral("LastName"), QString());
            index->setProperty(QStringLiteral("FirstName"), QString());
            index->setProperty(QStringLiteral("MiddleName"), QString());
            index->setProperty(QStringLiteral("ReturnColumn"), QStringLiteral("3"));
            index->show();
        }
        break;
    case MenuId::PERegister:    // frmSearcher
        openSearcher("SearchPatient");
        break;
    case MenuId::PostCharge:
        openRegistered("frmPostCharge");
        break;
    case MenuId::Cancellation:
        openRegistered("frmRequestCancellation");
        break;
    case MenuId::OPRequest:
        openSearcher("SearchOutPatient");
        break;
    case MenuId::OPConsult:
        openSearcher("SearchOutConsultation");
        break;
    case MenuId::AnnualPE:
        openSearcher("SearchRequest");
        break;
    // client entries: frmSearchCompany
    case MenuId::Dastrel: setMode("Dastrel", "C2"); openRegistered("frmSearchCompany"); break;
    case MenuId::KVN: setMode("KVN", ""); openRegistered("frmSearchCompany"); break;
    case MenuId::Lisoma: setMode("Lisoma", "LISO"); openRegistered("frmSearchCompany"); break;
    case MenuId::Pyrond: setMode("Pyrond", "P19"); openRegistered("frmSearchCompany"); break;
    case MenuId::Taiwan: openSearcher("Taiwan"); break;      // frmSearcher; the company code stays
    case MenuId::OtherCountry: setMode("OtherCountry", "Other"); openRegistered("frmSearchCompany"); break;
    case MenuId::Update:
        setMode("SearchResult");
        openRegistered("frmSearchResult");
        break;
    // client results: frmSearchCompanyResult
    case MenuId::DastrelResult: setMode("Dastrel", "C2"); openRegistered("frmSearchCompanyResult"); break;
    case MenuId::KVNResult: setMode("KVN", "M9"); openRegistered("frmSearchCompanyResult"); break;
    case MenuId::LisomaResult: setMode("LisomaResult", "LISO"); openRegistered("frmSearchCompanyResult"); break;
    case MenuId::PyrondResult: setMode("Pyrond", "P19"); openRegistered("frmSearchCompanyResult"); break;
    case MenuId::TaiwanResult:                   // the company code stays
        setMode("TaiwanResult");
        openRegistered("frmSearchResult");
        break;
    case MenuId::OtherResult: setMode("OtherCountry", "OTHE"); openRegistered("frmSearchCompanyResult"); break;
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
