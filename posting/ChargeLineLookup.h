#pragma once
#include <QString>

class CodeSearch;
class FlexGrid;

// The item look-up of the charge-line editor: the revenue centre of a line
// chooses the code-search pick list, and the chosen item gives the line's
// code, description and rate.
namespace ChargeLineLookup {

// The two grids that use the editor differ in two centres: the additional
// charges pick a doctor for "MD" and leave the amount of "HS" and "MD" lines
// to be typed; the package grid treats "MD" as any other centre and takes
// the rate of "HS".
enum class Grid { AdditionalCharges, Package };

// The code-search kind for a centre (compared exactly: "ct" is not "CT");
// 21 for any other centre, the empty one included.
int kindFor(const QString& centre, Grid grid);

struct Item {
    QString code;          // column 2
    QString description;   // column 3
    QString rate;          // column 4 when writesRate
    bool writesRate = true;
};

// Shows the pick list of the centre with `text` (trimmed) as its filter; for
// kind 21 the centre is set as OtherSectionID first. True when an item was
// chosen, which is then in `item`.
bool pick(CodeSearch& search, const QString& centre, const QString& text, Grid grid, Item* item);

// The first line other than `entryRow` that holds the same centre and code
// (compared exactly), looking at every line; 0 when there is none.
int duplicateRow(const FlexGrid& grid, int entryRow, const QString& centre, const QString& code);

} // namespace ChargeLineLookup
