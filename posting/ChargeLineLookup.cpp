/*
 * Maps a line's revenue centre to a code-search kind, runs that search, and copies the chosen
 * record into an Item. kindFor's table gives nine centres their own kinds. "MD" gets 1 only in the
 * additional-charges grid, and every other centre falls to 21. pick reads the record member that
 * belongs to the kind, so each case of its switch must match a kind that kindFor can return.
 */
#include "posting/ChargeLineLookup.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/ui/FlexGrid.h"

namespace ChargeLineLookup {

int kindFor(const QString& centre, Grid grid)
{
    // The first matching entry wins. The comparison is exact, so a lower-case or padded centre
    // gets 21.
    static const struct { const char* centre; int kind; } kinds[] = {
        {"CT", 14}, {"LB", 18}, {"US", 27}, {"XR", 29}, {"HS", 17}, {"PT", 23}, {"NU", 20}, {"PA", 25}, {"AU", 12},
    };
    for (const auto& k : kinds)
        if (centre == QLatin1String(k.centre))
            return k.kind;
    if (grid == Grid::AdditionalCharges && centre == QLatin1String("MD"))
        return 1;
    // In the package grid, "MD" also ends here as 21.
    return 21;
}

bool pick(CodeSearch& search, const QString& centre, const QString& text, Grid grid, Item* item)
{
    const int kind = kindFor(centre, grid);
    // Kind 21 alone does not say which centre is meant, so the centre is set on the search before
    // it runs.
    if (kind == 21)
        search.OtherSectionID = centre;
    // When nothing is chosen, `item` is left untouched.
    if (!search.SearchListing(text.trimmed(), kind))
        return false;
    switch (kind) {
    case 14: *item = {search.CTExamRecord.ResultCode, search.CTExamRecord.CTExam, search.CTExamRecord.RateF}; break;
    case 18: *item = {search.LABExamRecord.ResultCode, search.LABExamRecord.LabExam, search.LABExamRecord.RateF}; break;
    case 27: *item = {search.UltraSoundRecord.ResultCode, search.UltraSoundRecord.UltraExam, search.UltraSoundRecord.RateF}; break;
    case 29: *item = {search.XRayExamRecord.ResultCode, search.XRayExamRecord.XrayExam, search.XRayExamRecord.RateF}; break;
    case 17: *item = {search.HSExamRecord.ResultCode, search.HSExamRecord.HSExam, search.HSExamRecord.RateF}; break;
    case 23: *item = {search.PTExamRecord.ResultCode, search.PTExamRecord.PTExam, search.PTExamRecord.RateF}; break;
    case 20: *item = {search.NuclearExamRecord.ResultCode, search.NuclearExamRecord.NuclearExam, search.NuclearExamRecord.RateF}; break;
    case 25: *item = {search.RTSExamRecord.ResultCode, search.RTSExamRecord.RTSExam, search.RTSExamRecord.RateF}; break;
    case 12: *item = {search.AudioExamRecord.ResultCode, search.AudioExamRecord.AudioExam, search.AudioExamRecord.RateF}; break;
    case 1: {
        const CodeSearch::Doctor& d = search.DoctorRecord;
        *item = {d.ResultCode, d.LastName + QStringLiteral(", ") + d.FirstName + QLatin1Char(' ') + d.MiddleName, QString()};
        break;
    }
    default:
        *item = {search.OtherRevenueRecord.ResultCode, search.OtherRevenueRecord.OtherRevenue, search.OtherRevenueRecord.RateF};
        break;
    }
    // The amount of a heart-station line and of a doctor's fee is typed in the additional charges.
    item->writesRate = !(grid == Grid::AdditionalCharges && (kind == 17 || kind == 1));
    return true;
}

int duplicateRow(const FlexGrid& grid, int entryRow, const QString& centre, const QString& code)
{
    // The entry row is skipped so that the line being edited does not count as its own duplicate.
    // Row 0 is never compared.
    for (int row = 1; row < grid.Rows(); ++row)
        if (row != entryRow && grid.TextMatrix(row, 1) == centre && grid.TextMatrix(row, 2) == code)
            return row;
    return 0;
}

} // namespace ChargeLineLookup
