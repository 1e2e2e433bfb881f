#pragma once
#include <QString>
#include <functional>

class frmSearchResult;

// The result inquiry window (frmSearchResult) serves every menu mode that
// finds a patient's stored results and reopens one of them: "SearchResult"
// (general examinations, registered by this subsystem) and "TaiwanResult"
// (registered by the work-abroad subsystem); a later form family adds its
// own mode here in the same way. The window itself names no examination
// window: for the mode in Globals::strMenuMode it takes the loader
// registered here, and in a mode without one its search, patient choice and
// result double-click do nothing.
//
// A subsystem registers its loaders when the program starts, from its
// register<Subsystem>Windows() function:
//
//   ResultLoaders::add(QStringLiteral("TaiwanResult"), {
//       QStringLiteral("8"),                       // spBrv_SearchResult mode of the result list
//       QStringLiteral("   |IDNum         |..."),  // the result list's heading
//       QStringLiteral("2"),                       // patient searches always by last and first name
//       [](frmSearchResult& inquiry) { LoadTaiwanResult(inquiry); },
//       true});                                    // a search finding nobody keeps the list
//
// open() runs on a result-list double-click (or Enter) once the window has
// made sure that a result row is chosen and its key (column 1, trimmed) is
// not empty. It reads what it needs of the inquiry window (inquiry.resultKey(),
// inquiry.resultCell(col), inquiry.patientHospNum(), the window's grids),
// fills its examination window and shows it modally. When it returns, the
// inquiry window lists the patient's results again itself.
struct ResultLoader {
    // Mode of Bravik..spBrv_SearchResult that lists the chosen patient's results.
    QString resultListMode;
    // Format string of the result list (FlexGrid::setFormatString).
    QString resultHeading;
    // Search kind every patient search of this mode sends; empty: the kind
    // that the focus rules of the search boxes chose.
    QString patientSearchKind;
    // Reopens the chosen result.
    std::function<void(frmSearchResult& inquiry)> open;
    // A patient search that finds nobody leaves the patients listed before
    // (and their count); otherwise it empties the list.
    bool keepsPatientsWhenNoneFound = false;
};

namespace ResultLoaders {

// Registers the loader of a menu mode (compared exactly); a later
// registration replaces an earlier one.
void add(const QString& menuMode, ResultLoader loader);
void remove(const QString& menuMode);
bool has(const QString& menuMode);
// The loader of a mode, or nullptr when none is registered.
const ResultLoader* find(const QString& menuMode);

} // namespace ResultLoaders
