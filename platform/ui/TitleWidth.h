#pragma once
#include <QString>

class QWidget;

// The width a window needs so that the window system shows its whole title:
// the text in a bold title font, the window's icon and its title-bar buttons.
int widthForTitle(const QWidget* window, const QString& title);
