/*
 * Makes the pictures for a round's start: countdown texts, round titles and a small arrow. The
 * first two are layered documents made from LayerArt texts, whose layers are all visible as
 * stored. The arrow is painted directly into an image and written as a TGA picture.
 */
#include "tools/overlayassets/RoundArt.h"

#include "tools/imagewriter/TgaWriter.h"
#include "tools/overlayassets/LayerArt.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

bool RoundArt::write(const QString &dataDir)
{
    return writeCountdown(dataDir + "/menus/countdown.psd") && writeRounds(dataDir + "/game/rounds.psd")
        && writeArrow(dataDir + "/game/arrow.tga");
}

bool RoundArt::writeCountdown(const QString &path)
{
    // Bottom first: the layer for 3 seconds left lies lowest.
    PsdWriter psd(1920, 1080);
    const struct {
        const char *name;
        const char *text;
        QColor colour;
    } digits[] = {
        {"countdown-3", "3", QColor(255, 80, 60)},
        {"countdown-2", "2", QColor(255, 170, 40)},
        {"countdown-1", "1", QColor(250, 240, 60)},
        {"countdown-go", "GO!", QColor(90, 250, 90)},
    };
    // The texts share one box centred on the screen's middle, (960, 540), wide enough for "GO!" at
    // the same size as the digits.
    for (const auto &digit : digits)
        psd.addLayer(LayerArt::text(digit.name, QRect(560, 290, 800, 500), digit.text, 360, digit.colour));
    return LayerArt::save(psd, path);
}

bool RoundArt::writeRounds(const QString &path)
{
    PsdWriter psd(1920, 1080);
    const QColor gold(255, 215, 90);
    // Each word whole in its layer, outline and all; the final one centred on the screen.
    psd.addLayer(LayerArt::text("round_label", QRect(530, 440, 640, 200), "ROUND", 150, gold));
    psd.addLayer(LayerArt::text("finalround_label", QRect(360, 440, 1200, 200), "FINAL ROUND", 150, gold));
    // The numbers are layers of their own, so that one "ROUND" serves all five. They begin at x
    // 1180, 10 pixels right of the word's box.
    for (int n = 1; n <= 5; ++n) {
        psd.addLayer(LayerArt::text(
            "r" + std::to_string(n), QRect(1180, 440, 180, 200), QString::number(n), 150, QColor(255, 255, 255)));
    }
    return LayerArt::save(psd, path);
}

bool RoundArt::writeArrow(const QString &path)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath arrow;
        // The arrow points down: its tip is at (32, 60), and its head and shaft are symmetric
        // about x 32.
        arrow.moveTo(32, 60);
        arrow.lineTo(6, 30);
        arrow.lineTo(22, 30);
        arrow.lineTo(22, 4);
        arrow.lineTo(42, 4);
        arrow.lineTo(42, 30);
        arrow.lineTo(58, 30);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(40, 40, 40), 3));
        p.setBrush(QColor(255, 255, 255));
        p.drawPath(arrow);
    }
    std::vector<uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + image.width());
    }
    TgaWriter tga(image.width(), image.height(), pixels);
    // 32 bits per pixel leave room for the alpha channel, which the transparent surroundings need.
    tga.setDepth(32);
    return tga.save(path.toStdString());
}
