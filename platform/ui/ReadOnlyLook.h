#pragma once
class QColor;
class QWidget;

// A box that takes no typing is drawn as one: a read-only line edit, text
// box or spin box gets the window's face colour for its background, as a
// disabled box has, while its text keeps its own colour, so that it stays
// readable and can still be selected and copied. A box made editable again
// gets its own background back.
//
// showReadOnlyLook(window) gives every box of `window` this look and keeps
// it following each box's read-only state, also when it changes later; the
// window base calls it when a window is shown. Calling it again only takes
// in boxes made since.
void showReadOnlyLook(QWidget* window);

// Whether `box` is one whose look follows its read-only state (a line edit
// inside a spin box or combo box is drawn by its owner) and is read-only now.
bool takesNoTyping(const QWidget* box);

// Gives `box` a background colour of its own (its palette's Base, in every
// state). A box that takes no typing keeps the locked look and shows the
// colour once it is unlocked; boxes are coloured this way, never by style
// sheets, which would hide the locked look.
void setBoxBackground(QWidget* box, const QColor& colour);

// The background a box that takes no typing is drawn with.
QColor readOnlyBackground(const QWidget* box);
