// Writes the arena effects' images under a data directory:
//   effectassets <data dir>
#include "tools/effectassets/EffectImages.h"
#include "tools/imagewriter/TgaWriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <string>

using EffectImages::Picture;

namespace {

// Depth 32 keeps the alpha, which carries the outline of the dots, ribbon and stars.
bool saveTga(const QString &path, const Picture &picture)
{
    TgaWriter writer(picture.width, picture.height, picture.pixels);
    writer.setDepth(32);
    return writer.save(path.toStdString());
}

// The image format uses the same 0xAARRGGBB words as Picture, with colour not multiplied by alpha,
// so pixels are copied unchanged. A premultiplied format would need them converted first.
bool savePng(const QString &path, const Picture &picture)
{
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            image.setPixel(x, y, picture.pixels[size_t(y) * picture.width + x]);
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    // Built before the count is checked, because Qt removes the options it knows from argc and
    // argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data dir>\n", argv[0]);
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    const QString game = data + "/game/", logo = data + "/logo/";
    const QString ribbons = data + "/effects/ribbons/images/", talers = data + "/effects/startalers/images/";
    // mkpath creates missing parents too and accepts directories that already exist, so the tool
    // can run again over its own output.
    for (const QString &dir : {game, logo, ribbons, talers})
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "effectassets: cannot make %s\n", qPrintable(dir));
            return 1;
        }
    using namespace EffectImages;
    // Shared by the two PNG copies, in game and logo; the TGA sprite below paints the same dot
    // again.
    const Picture dot = softDot(32);
    // Stops at the first write that fails and keeps the files written before it.
    const bool ok = saveTga(game + "detonationpalette.tga", detonationPalette())
        && saveTga(game + "flowfield.tga", flowField()) && saveTga(game + "flowfield_pointsprite.tga", softDot(32))
        && saveTga(game + "displace.tga", displacement()) && savePng(game + "pointsprite.png", dot)
        && savePng(game + "extrasphere_full.png", extraSphere(false))
        && savePng(game + "extrasphere_full_red.png", extraSphere(true))
        && savePng(game + "extra_frustum.png", extraFrustum()) && savePng(logo + "pointsprite.png", dot)
        && saveTga(ribbons + "ribbon.tga", ribbon()) && saveTga(talers + "startalers_particles.tga", starTalers());
    if (!ok) {
        std::fprintf(stderr, "effectassets: cannot write under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
