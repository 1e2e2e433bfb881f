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

void runCommand(int menuId)
{
    switch (menuId) {
    case 2:    // frmOutPatientIndex: FormType "New Registration", names "", ReturnColumn 3
        break;
    case 4:    // frmSearcher
        setMode("SearchPatient");
        break;
    case 5:    // frmPostCharge
    case 6:    // frmRequestCancellation
        break;
    case 8:
        setMode("SearchOutPatient");
        break;
    case 9:
        setMode("SearchOutConsultation");
        break;
    case 11:
        setMode("SearchRequest");
        break;
    // client entries: frmSearchCompany
    case 12: setMode("Dastrel", "C2"); openRegistered("frmSearchCompany"); break;
    case 13: setMode("KVN", ""); openRegistered("frmSearchCompany"); break;
    case 14: setMode("Lisoma", "LISO"); openRegistered("frmSearchCompany"); break;
    case 15: setMode("Pyrond", "P19"); openRegistered("frmSearchCompany"); break;
    case 16: setMode("Taiwan"); break;           // frmSearcher; the company code stays
    case 17: setMode("OtherCountry", "Other"); openRegistered("frmSearchCompany"); break;
    case 19:
        setMode("SearchResult");
        openRegistered("frmSearchResult");
        break;
    // client results: frmSearchCompanyResult
    case 20: setMode("Dastrel", "C2"); openRegistered("frmSearchCompanyResult"); break;
    case 21: setMode("KVN", "M9"); openRegistered("frmSearchCompanyResult"); break;
    case 22: setMode("LisomaResult", "LISO"); openRegistered("frmSearchCompanyResult"); break;
    case 23: setMode("Pyrond", "P19"); openRegistered("frmSearchCompanyResult"); break;
    case 24:                                     // the company code stays
        setMode("TaiwanResult");
        openRegistered("frmSearchResult");
        break;
    case 25: setMode("OtherCountry", "OTHE"); openRegistered("frmSearchCompanyResult"); break;
    case 27: openPrompt<frmReportDateRange>("A"); break;
    case 28: openPrompt<frmReportDate>("A"); break;
    case 30: openPrompt<frmReportDateRange>("D"); break;
    case 31: openPrompt<frmReportDateRange>("B"); break;
    case 32: openPrompt<frmReportDateRange>("C"); break;
    default:
        break;
    }
}

} // namespace

void Run(int menuId)
{
    // A command that fails is abandoned and the main window stays as it was.
    runGuarded([menuId] { runCommand(menuId); });
}

void UserSettings()
{
    runGuarded([] { OpenUserSettings(); });
}

} // namespace MenuCommands
