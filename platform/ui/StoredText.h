#pragma once
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Shows a stored text in a box whole. A box's length limit is for what a
// person types: a stored value longer than the box keeps every character
// (QLineEdit::setText would cut it to the limit, and an unchanged save would
// then store the cut text), so the limit is raised to the value's length.
// The raise lasts only while the box holds that long a text: once its text
// fits the box's own limit again (the window clears the box or shows another
// record in it, or the person replaces or shortens the stored text) the box
// takes its own limit back. Until then the person may edit the stored text
// within its length. The cursor stands at the start, so a long text shows its
// beginning. Names found by a look-up or a search (a company, a package, a
// doctor) are shown the same way.
void showStoredText(QLineEdit* box, const QString& text);

// The same for a multi-line box; one given a limit by limitTypedText keeps it
// the same way. A paste there is held to the own limit as in a line box.
void showStoredText(QPlainTextEdit* box, const QString& text);

// Gives a multi-line box a length limit for what is typed or pasted into it:
// text past the limit is cut off as it comes in.
void limitTypedText(QPlainTextEdit* box, int limit);

// The same for the line box or multi-line box named `name` inside `window`;
// false when the window has no such box.
bool showStoredText(QWidget* window, const QString& name, const QString& text);

// The box's own length limit: its limit when no stored text has raised it.
int ownMaxLength(const QLineEdit* box);
// The limit a multi-line box holds to now (0: none).
int typedTextLimit(const QPlainTextEdit* box);
