#pragma once
#include <QString>

class QLineEdit;
class QWidget;

// Shows a stored text in a box whole. A box's length limit is for what a
// person types: a stored value longer than the box keeps every character
// (QLineEdit::setText would cut it to the limit, and an unchanged save would
// then store the cut text), so the limit is raised to the value's length.
// The cursor stands at the start, so a long text shows its beginning. Names
// found by a look-up or a search (a company, a package, a doctor) are shown
// the same way.
void showStoredText(QLineEdit* box, const QString& text);

// The same for the line box or multi-line box named `name` inside `window`;
// false when the window has no such box.
bool showStoredText(QWidget* window, const QString& name, const QString& text);
