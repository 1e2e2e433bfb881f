#pragma once
#include <QString>

class QAbstractItemView;
class QWidget;

// Every list of a window (grid, list box, tree) is named for a screen
// reader from the window's own texts: the label that names it (its buddy,
// or the label just before it in its layout: above it, or at its left),
// else the title of the frame or tab page it stands in, else the window's
// caption. A list the window has named itself keeps its name. The window
// base names the lists of a window as it shows.
void nameLists(QWidget* window);

// The name nameLists gives `list` (its own, when it has one).
QString listName(const QAbstractItemView* list);
