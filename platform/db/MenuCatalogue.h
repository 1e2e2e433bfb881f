#pragma once
#include <QString>
#include <array>
#include <optional>

// The menu catalogue: the entries of the main menu that a site shows and a
// user may use, numbered by MenuID as the package database's tbMenu and
// tbUserSettings number them. The one table of them: the main window builds
// its menu from it and the embedded database's demo data writes its rows from
// it. (It sits here, with the connection, because both reach this layer.)

// An entry's MenuID: its place in the menu bar leaving out separators and the
// Options and Exit menus. The names are the entries' control names without "mnu".
enum class MenuId : int {
    PEEntry = 1,
    OutPatientRegister = 2,
    Post = 3,
    PERegister = 4,
    PostCharge = 5,
    Cancellation = 6,
    OPEntry = 7,
    OPRequest = 8,
    OPConsult = 9,
    AnnualEntry = 10,
    AnnualPE = 11,
    Dastrel = 12,
    KVN = 13,
    Lisoma = 14,
    Pyrond = 15,
    Taiwan = 16,
    OtherCountry = 17,
    Inquiry = 18,
    Update = 19,
    DastrelResult = 20,
    KVNResult = 21,
    LisomaResult = 22,
    PyrondResult = 23,
    TaiwanResult = 24,
    OtherResult = 25,
    Reports = 26,
    Daily = 27,
    DailyCensus = 28,
    CensusReport = 29,
    Company = 30,
    All = 31,
    CensusWalkIn = 32,
};

constexpr int kMenuCatalogueSize = 32;

constexpr int menuNumber(MenuId id) { return static_cast<int>(id); }

struct MenuCatalogueEntry {
    MenuId id;
    const char* name;              // the control's objectName
    const char* caption;           // "&" marks the access key
    std::optional<MenuId> parent;  // none: a menu of the menu bar
    bool shown;                    // visible before start-up applies the site's rows
    bool enabled;                  // enabled before start-up applies the user's rows
};

// In menu order, parents before their entries.
inline constexpr std::array<MenuCatalogueEntry, kMenuCatalogueSize> kMenuCatalogue{{
    {MenuId::PEEntry, "mnuPEEntry", "&Registration Entry", std::nullopt, true, true},
    {MenuId::OutPatientRegister, "mnuOutPatientRegister", "&Register Out Patient", MenuId::PEEntry, true, true},
    {MenuId::Post, "mnuPost", "Posting of &Charges", std::nullopt, true, true},
    {MenuId::PERegister, "mnuPERegister", "&Post Package", MenuId::Post, true, true},
    {MenuId::PostCharge, "mnuPostCharge", "Posting of &Additional Charges", MenuId::Post, true, true},
    {MenuId::Cancellation, "mnuCancellation", "Request Cancellation/Reprinting", MenuId::Post, true, true},
    {MenuId::OPEntry, "mnuOPEntry", "&Out-patient Request", std::nullopt, false, true},
    {MenuId::OPRequest, "mnuOPRequest", "Out-patient Request Entry", MenuId::OPEntry, true, true},
    {MenuId::OPConsult, "mnuOPConsult", "Out-patient Consultation", MenuId::OPEntry, true, true},
    {MenuId::AnnualEntry, "mnuAnnualEntry", "&Result Entry", std::nullopt, true, true},
    {MenuId::AnnualPE, "mnuAnnualPE", "&P.E. Result Entry", MenuId::AnnualEntry, true, true},
    {MenuId::Dastrel, "mnuDastrel", "&Dastrel Annual P.E. Result Entry", MenuId::AnnualEntry, false, false},
    {MenuId::KVN, "mnuKVN", "&QTRNV Annual P.E. Result Entry", MenuId::AnnualEntry, false, false},
    {MenuId::Lisoma, "mnuLisoma", "Li&soma Annual P.E. Result Entry", MenuId::AnnualEntry, false, false},
    {MenuId::Pyrond, "mnuPyrond", "&Pyrond Annual P.E. Result Entry", MenuId::AnnualEntry, false, false},
    {MenuId::Taiwan, "mnuTaiwan", "&Taiwan Pre-Employment P.E. Entry", MenuId::AnnualEntry, false, false},
    {MenuId::OtherCountry, "mnuOtherCountry", "&Other Country Pre-Employment P.E. Entry", MenuId::AnnualEntry, false, false},
    {MenuId::Inquiry, "mnuInquiry", "&Inquiry/Update", std::nullopt, true, true},
    {MenuId::Update, "mnuUpdate", "Inquiry/Update of Patient's Result", MenuId::Inquiry, true, true},
    {MenuId::DastrelResult, "mnuDastrelResult", "&Dastrel Annual P.E. Result Inquiry/Update", MenuId::Inquiry, false, false},
    {MenuId::KVNResult, "mnuKVNResult", "&QTRNV Annual P.E. Result Inquiry/Update", MenuId::Inquiry, false, false},
    {MenuId::LisomaResult, "mnuLisomaResult", "Li&soma Annual P.E. Result Inquiry/Update", MenuId::Inquiry, false, false},
    {MenuId::PyrondResult, "mnuPyrondResult", "&Pyrond Annual P.E. Result Inquiry/Update", MenuId::Inquiry, false, false},
    {MenuId::TaiwanResult, "mnuTaiwanResult", "&Taiwan Annual P.E. Result Inquiry/Update", MenuId::Inquiry, false, false},
    {MenuId::OtherResult, "mnuOtherResult", "&Other Country Annual P.E. Result Inquiry/Update", MenuId::Inquiry, false, false},
    {MenuId::Reports, "mnuReports", "R&eports", std::nullopt, true, true},
    {MenuId::Daily, "mnuDaily", "&Daily Transaction Report", MenuId::Reports, true, true},
    {MenuId::DailyCensus, "mnuDailyCensus", "Daily Census Report (Out Patient)", MenuId::Reports, true, true},
    {MenuId::CensusReport, "mnuCensusReport", "Census Report (per Company)", MenuId::Reports, true, true},
    {MenuId::Company, "mnuCompany", "Company", MenuId::CensusReport, true, true},
    {MenuId::All, "mnuAll", "All", MenuId::CensusReport, true, true},
    {MenuId::CensusWalkIn, "mnuCensusWalkIn", "Census Report (Walkin)", MenuId::Reports, true, true},
}};

// The entry of `id` (entries are held in MenuID order).
constexpr const MenuCatalogueEntry& menuCatalogueEntry(MenuId id)
{
    return kMenuCatalogue[static_cast<std::size_t>(menuNumber(id) - 1)];
}

// Whether `number` is a catalogue entry's MenuID (1 to 32).
constexpr bool isMenuNumber(int number) { return number >= 1 && number <= kMenuCatalogueSize; }

// An entry's caption without its access-key mark ("R&eports": "Reports").
inline QString menuDescription(MenuId id)
{
    return QString::fromLatin1(menuCatalogueEntry(id).caption).remove(QLatin1Char('&'));
}

// The table is in MenuID order, which menuCatalogueEntry() relies on.
constexpr bool menuCatalogueInOrder()
{
    for (int i = 0; i < kMenuCatalogueSize; ++i)
        if (menuNumber(kMenuCatalogue[static_cast<std::size_t>(i)].id) != i + 1)
            return false;
    return true;
}
static_assert(menuCatalogueInOrder(), "the menu catalogue is listed in MenuID order");
