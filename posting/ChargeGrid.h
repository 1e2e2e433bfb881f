#pragma once
#include <QString>

class FlexGrid;
class QEvent;
class QWidget;

// What the two charge grids (the package lines and the additional charges)
// share besides the item look-up: their keys, their totals and the guard
// that keeps typed lines from being closed away.
namespace ChargeGrid {

// A plain key press of Enter (either key) or of Escape.
bool isEnter(QEvent* event);
bool isEscape(QEvent* event);

// The sum of the amounts of rows 1 to the last, each read as a typed amount;
// with `describedOnly` only the rows with a description, which are the rows a
// package posting stores.
double total(const FlexGrid& grid, bool describedOnly);

// Escape in a window with lines in its grid, or with text in the cell box
// that `box` is (null when none is shown): asks before the lines are closed
// away. True when the window may close (nothing typed, or the clerk said Yes).
bool mayCloseOnEscape(const FlexGrid& grid, const QWidget* box);

} // namespace ChargeGrid
