#pragma once
#include "core/RowTargets.h"
#include <QString>
#include <functional>
#include <memory>

class ClientExamWindow;
class frmSearchCompanyResult;

// The client windows the two company searches open. Neither search names a
// client window: each client (Dastrel, Kelvadon, Lisoma, Pyrond, the
// other-country examination) registers itself here when the program starts,
// from its register...Windows() function; tests register fakes.

// ---- the company request search (frmSearchCompany) ----------------------
//
// For a chosen pending request the search writes, in this order:
//   1. newAdmission: property "AdmissionNumber" = "" (before anything else);
//   2. txtSname, txtFname, txtMname, txtContNo, txtHospNo, txtTransNo,
//      txtIDNum from the row, untrimmed;
//   3. stampExamDate with the examiner on the sub-form: dtExamDate = now;
//   4. the examiner's code and name into txtECode and txtExaminer: of the
//      sub-form (the box names are then "<sub-form>.txtECode") or, with
//      examinerOnWindow, of the window itself, followed there by dtExamDate =
//      now when stampExamDate;
//   5. shows the window modally.
struct CompanyEntryWindow {
    std::function<std::unique_ptr<RowTarget>()> create;
    QString subFormName;            // e.g. "frmExamPyrond"; empty: examiner on the window
    bool newAdmission = false;      // Lisoma, other country
    bool stampExamDate = true;      // Dastrel, Pyrond, Kelvadon
};

namespace CompanyEntryWindows {

// Registers the window of a menu mode ("Pyrond", "Dastrel", "KVN", ...),
// compared exactly; a later registration replaces an earlier one.
void add(const QString& menuMode, CompanyEntryWindow window);
void remove(const QString& menuMode);
const CompanyEntryWindow* find(const QString& menuMode);

} // namespace CompanyEntryWindows

// A RowTarget over a client examination window: a box named
// "<sub-form>.<box>" is written into the window's findings sub-form (which
// loads it without showing it); every other write goes to the window.
class ClientRowTarget : public WindowRowTarget {
public:
    explicit ClientRowTarget(ClientExamWindow* window);
    void setText(const QString& box, const QString& value) override;

private:
    ClientExamWindow* m_client;
};

// ---- the company result search (frmSearchCompanyResult) -----------------
//
// A double-click on a stored result runs the loader of the menu mode: the
// loaders are tried in the order of their rank, and the first whose mode
// matches runs (the Lisoma mode matches regardless of case). A loader reads
// what it needs of the search window (resultKey(), resultCell(col)), fills
// its examination window and shows it modally; when it returns the search
// lists the patient's results again.
namespace CompanyResultLoaders {

using Loader = std::function<void(frmSearchCompanyResult& search)>;

// Ranks of the clients: Dastrel 1, Kelvadon 2, Lisoma 3, Pyrond 4, other country 5.
void add(int rank, const QString& menuMode, Loader loader, Qt::CaseSensitivity cs = Qt::CaseSensitive);
void remove(const QString& menuMode);
// The loader that runs in `menuMode`, or nullptr.
const Loader* find(const QString& menuMode);

} // namespace CompanyResultLoaders

// Registers the windows of the client examinations: the two company
// searches (for the main menu) and each client's entry window and loader.
void registerClientExamsWindows();

// Each client's own registrations, called by registerClientExamsWindows().
void registerDastrelWindows();
void registerKelvadonWindows();
void registerLisomaWindows();
