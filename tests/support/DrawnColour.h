#pragma once
// The colour a box is drawn with behind its text, as a person sees it: the
// commonest colour inside its frame.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

inline QColor drawnBackground(QWidget* box)
{
    const QImage shot = box->grab().toImage();
    const int inset = 4;
    QHash<QRgb, int> counts;
    for (int y = inset; y < shot.height() - inset; ++y)
        for (int x = inset; x < shot.width() - inset; ++x)
            ++counts[shot.pixel(x, y)];
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    return QColor::fromRgb(commonest);
}
