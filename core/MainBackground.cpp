#include "core/MainBackground.h"

#include <QPainter>

MainBackground::MainBackground(QWidget* parent)
    : QWidget(parent), m_picture(QStringLiteral(":/artwork/background.png"))
{
    setObjectName(QStringLiteral("picBackground"));
}

void MainBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(224, 224, 224));
    if (m_picture.isNull())
        return;
    // At its own size, or smaller to leave a margin around it.
    const QSize room = (size() * 0.8).boundedTo(m_picture.size());
    if (room.width() < 16 || room.height() < 16)
        return;
    const QSize shown = m_picture.size().scaled(room, Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_picture);
}

QIcon velmoraIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 256})
        icon.addFile(QStringLiteral(":/artwork/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
