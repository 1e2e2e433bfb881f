#include "core/MainBackground.h"
#include "core/IconPixels.h"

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
    // Made once from the pixels the build embedded, and kept to the end of
    // the process: no picture is decoded before the login window appears.
    static const QIcon* const icon = [] {
        auto* made = new QIcon;
        for (int i = 0; i < kIconPixelsCount; ++i) {
            const IconPixels& p = kIconPixels[i];
            const QImage image(reinterpret_cast<const uchar*>(p.pixels), p.size, p.size,
                               QImage::Format_ARGB32_Premultiplied);
            made->addPixmap(QPixmap::fromImage(image));
        }
        return made;
    }();
    return *icon;
}
