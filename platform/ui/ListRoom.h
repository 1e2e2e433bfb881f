#pragma once

class FlexGrid;
class QWidget;

// A list that shows all its columns (FlexGrid::showAllColumns) says what
// width they need (its minimum size hint) and the window decides: while it
// opens it grows to make that room (to the whole width its screen leaves
// it, for a list sized to the screen), and the panel beside such a list is
// kept at the least width it needs, so that the list has all the rest.
// Once the window is open its size and place never change.

// The window gives every list in it the room the list asks for, now and
// whenever the list fits its columns again. The window base does this as
// a window loads and shows; calling it again does nothing more.
void giveListsTheirRoom(QWidget* window);

// Gives one list the room it asks for (see above).
void giveListItsRoom(FlexGrid* list);

// The least width a panel needs, measured afresh: what it shows may have
// changed (a part shown, hidden, or kept in place while hidden).
int leastWidthOf(const QWidget* panel);
