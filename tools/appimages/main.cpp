// Writes the window's pictures, drawn with shapes only: the splash picture
// shown while the game starts and the window icon.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// A round bomb with a bent fuse and a spark, centred at c with radius r.
void drawBomb(QPainter &painter, QPointF c, double r)
{
    // The gradient's centre sits up and left of the ball's, 25.2 pixels each way for a radius of
    // 72, which puts the highlight there. The far rim is about 1.5 r from it, past the gradient's
    // 1.3 r, so the lower right takes the last, darkest colour.
    QRadialGradient body(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
    body.setColorAt(0.0, QColor(110, 118, 140));
    body.setColorAt(0.6, QColor(32, 34, 44));
    body.setColorAt(1.0, QColor(8, 8, 12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawEllipse(c, r, r);

    // Spans from 1.08 r to 0.82 r above the centre, so it overlaps the ball's top and leaves no
    // gap.
    const QRectF socket(c.x() - r * 0.22, c.y() - r * 1.08, r * 0.44, r * 0.26);
    painter.setBrush(QColor(70, 72, 84));
    painter.drawRoundedRect(socket, r * 0.05, r * 0.05);

    // Starts just inside the socket, at 1.05 r, so the joint is covered.
    QPainterPath fuse(QPointF(c.x(), c.y() - r * 1.05));
    fuse.cubicTo(c.x() + r * 0.1, c.y() - r * 1.45, c.x() + r * 0.5, c.y() - r * 1.35, c.x() + r * 0.62,
                 c.y() - r * 1.62);
    // Without this the open curve would be filled with the socket's brush.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(196, 160, 104), r * 0.08, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(fuse);

    // Must stay equal to the fuse's end point above, or the spark floats free of it.
    const QPointF spark(c.x() + r * 0.62, c.y() - r * 1.62);
    QRadialGradient glow(spark, r * 0.35);
    glow.setColorAt(0.0, QColor(255, 250, 210));
    glow.setColorAt(0.3, QColor(255, 190, 60));
    glow.setColorAt(1.0, QColor(255, 120, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(spark, r * 0.35, r * 0.35);
}

QImage loadingPicture()
{
    // This format has no alpha and starts with undefined pixels; the sky fill covers the whole
    // image, so no clearing is needed.
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0.0, QColor(24, 40, 72));
    sky.setColorAt(1.0, QColor(6, 10, 22));
    painter.fillRect(image.rect(), sky);
    // Three progress blocks under the bomb.
    for (int i = 0; i < 3; ++i) {
        painter.setPen(Qt::NoPen);
        // The blocks fade from left to right, with alphas 255, 185 and 115.
        painter.setBrush(QColor(255, 190, 60, 255 - i * 70));
        painter.drawRoundedRect(QRectF(268 + i * 38, 300, 26, 14), 4, 4);
    }
    drawBomb(painter, QPointF(320, 190), 72);
    return image;
}

QImage icon()
{
    QImage image(256, 256, QImage::Format_ARGB32);
    // A new image holds undefined pixels, which would show around the bomb if they were not
    // cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBomb(painter, QPointF(118, 150), 88);
    return image;
}

bool save(const QImage &image, const char *path, const char *format)
{
    // The format is named by the caller, so the path's extension does not decide it.
    if (image.save(QString::fromLocal8Bit(path), format))
        return true;
    std::fprintf(stderr, "appimages: could not write %s\n", path);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: appimages LOADING_PNG ICON_ICO\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    // The icon is not drawn or saved when the loading picture could not be written.
    return save(loadingPicture(), argv[1], "png") && save(icon(), argv[2], "ico") ? 0 : 1;
}
