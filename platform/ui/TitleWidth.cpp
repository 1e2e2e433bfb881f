#include "platform/ui/TitleWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

int widthForTitle(const QWidget* window, const QString& title)
{
    Q_UNUSED(window);
    // Title bars use the desktop's font, commonly a bold one near the
    // program's default size; room for the icon and up to three buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() + 1 : 11);
    const int text = QFontMetrics(font).horizontalAdvance(title);
    return text + 150;
}
