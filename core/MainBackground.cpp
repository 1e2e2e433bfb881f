#include "core/MainBackground.h"

#include <QPainter>

MainBackground::MainBackground(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picBackground"));
}

const QPixmap& MainBackground::picture() const
{
    if (!m_pictureRead) {
        m_picture.load(QStringLiteral(":/artwork/background.png"));
        m_pictureRead = true;
    }
    return m_picture;
}

void MainBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(224, 224, 224));
    const QPixmap& shownPicture = picture();
    if (shownPicture.isNull())
        return;
    // At its own size, or smaller to leave a margin around it.
    const QSize room = (size() * 0.8).boundedTo(shownPicture.size());
    if (room.width() < 16 || room.height() < 16)
        return;
    const QSize shown = shownPicture.size().scaled(room, Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, shownPicture);
}

QIcon velmoraIcon()
{
    // Its pictures are decoded when it is made, a good part of the start:
    // made once, and kept to the end of the process.
    static const QIcon* const icon = [] {
        auto* made = new QIcon;
        for (int size : {16, 32, 48, 64, 256})
            made->addFile(QStringLiteral(":/artwork/icon-%1.png").arg(size), QSize(size, size));
        return made;
    }();
    return *icon;
}
