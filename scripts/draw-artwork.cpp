// Draws the main window's background picture and the program's icon into
// core/artwork/ (PNG, transparent). Run again after changing the drawing:
//   g++ -std=c++20 -fPIC scripts/draw-artwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw-artwork
//   QT_QPA_PLATFORM=offscreen /tmp/draw-artwork core/artwork
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QDir>

namespace {

// Colours shared by the icon and the background, so both pictures use the same palette.
const QColor kTeal(47, 127, 134);
const QColor kPaleTeal(196, 219, 219);
const QColor kMist(236, 242, 242);

// A cross with rounded arms, centred on c, arm width w, total span s.
QPainterPath cross(QPointF c, double s, double w)
{
    // The corner radius follows the arm width, and united() merges the two bars into one outline,
    // so the centre square is not filled twice.
    const double r = w * 0.22;
    QPainterPath upright, across;
    upright.addRoundedRect(QRectF(c.x() - w / 2, c.y() - s / 2, w, s), r, r);
    across.addRoundedRect(QRectF(c.x() - s / 2, c.y() - w / 2, s, w), r, r);
    return upright.united(across);
}

// A calm heartbeat line from x0 to x1 at height y, amplitude a.
QPainterPath pulse(double x0, double x1, double y, double a)
{
    // The line stays flat for the first 38% and the last 39% of the width, with all the beats in
    // between; the highest point is y - a, above the base line because y grows downward. For 30 to
    // 530 the beats lie between x = 220 and x = 335.
    const double w = x1 - x0;
    QPainterPath p(QPointF(x0, y));
    p.lineTo(x0 + w * 0.38, y);
    p.lineTo(x0 + w * 0.43, y - a * 0.35);
    p.lineTo(x0 + w * 0.47, y + a * 0.25);
    p.lineTo(x0 + w * 0.52, y - a);
    p.lineTo(x0 + w * 0.57, y + a * 0.55);
    p.lineTo(x0 + w * 0.61, y);
    p.lineTo(x1, y);
    return p;
}

QImage icon(int size)
{
    // The transparent fill keeps the corners outside the rounded tile clear in the saved PNG.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QRectF tile(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, kTeal.lighter(118));
    g.setColorAt(1, kTeal);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(tile, s * 0.2, s * 0.2);
    p.setBrush(Qt::white);
    p.drawPath(cross(QPointF(s * 0.5, s * 0.41), s * 0.5, s * 0.18));
    // The pen is never thinner than 1.5 px: at 16 px, 0.045 * 16 gives only 0.72.
    QPen line(QColor(255, 255, 255, 230), qMax(1.5, s * 0.045), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawPath(pulse(s * 0.14, s * 0.86, s * 0.8, s * 0.08));
    return img;
}

QImage background()
{
    const int w = 560, h = 470;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The emblem sits above the middle, leaving room below it for the heartbeat line at height
    // 420.
    const QPointF c(w / 2.0, 205);
    // Soft rings around the emblem.
    for (int i = 3; i >= 1; --i) {
        QColor ring = kPaleTeal;
        ring.setAlpha(40 + 25 * (3 - i));
        p.setPen(Qt::NoPen);
        p.setBrush(ring);
        p.drawEllipse(c, 120.0 + 26 * i, 120.0 + 26 * i);
    }
    QRadialGradient disc(c, 120);
    disc.setColorAt(0, kMist);
    disc.setColorAt(1, kPaleTeal);
    p.setBrush(disc);
    p.setPen(QPen(QColor(255, 255, 255, 180), 3));
    p.drawEllipse(c, 120, 120);
    QLinearGradient g(QPointF(c.x(), c.y() - 80), QPointF(c.x(), c.y() + 80));
    g.setColorAt(0, kTeal.lighter(120));
    g.setColorAt(1, kTeal);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(cross(c, 150, 52));
    QPen line(QColor(kTeal.red(), kTeal.green(), kTeal.blue(), 150), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawPath(pulse(30, w - 30, 420, 34));
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = background().save(out.filePath(QStringLiteral("background.png")));
    for (int size : {16, 32, 48, 64, 256})
        ok = icon(size).save(out.filePath(QStringLiteral("icon-%1.png").arg(size))) && ok;
    return ok ? 0 : 1;
}
