#pragma once
class QAbstractScrollArea;
class QWidget;

// A window whose layout came to need more room than it has (a list filled, a
// form grown) grows to it, a window of fixed size keeping its size fixed. It
// grows around its centre and stays on its screen; one not yet shown is
// placed when it is shown.
void growWindow(QWidget* window);

// A list that never scrolls sideways: no sideways scroll bar, and neither a
// key, the wheel nor a chosen entry can move its view sideways, so that what
// lies beyond its right edge (blanks and the code behind them) stays out of
// sight. A list box's entries end at its edge, without "...".
void keepFromScrollingSideways(QAbstractScrollArea* list);
