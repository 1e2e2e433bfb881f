#pragma once
#include <QRect>

class QAbstractScrollArea;
class QWidget;

// A window whose layout came to need more room than it has (a list filled, a
// form grown) grows to it, a window of fixed size keeping its size fixed. It
// grows around its centre and stays on its screen; one not yet shown is
// placed when it is shown.
void growWindow(QWidget* window);

// Whether the window is open: shown, its show over (its widgets told they
// are shown, then the window itself). A window is sized while it opens;
// from then on what its lists show never changes its size or its place.
bool windowOpened(const QWidget* window);

// The room the screen a window is on leaves it: the screen's free area (a
// taskbar aside) less the frame and title bar the window manager adds.
// Without a display (the offscreen platform) an ordinary clinic screen of
// 1366 x 768 with a taskbar stands for it.
QRect roomOnScreen(const QWidget* window);

// A window that is opening takes the whole width its screen leaves it, and
// no more height than the screen has; a window of fixed size stays fixed.
// Once the window is open this does nothing.
void widenToScreen(QWidget* window);

// A list that never scrolls sideways: no sideways scroll bar, and neither a
// key, the wheel nor a chosen entry can move its view sideways, so that what
// lies beyond its right edge (blanks and the code behind them) stays out of
// sight. A list box's entries end at its edge, without "...".
void keepFromScrollingSideways(QAbstractScrollArea* list);
