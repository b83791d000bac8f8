// Writes the overlay documents and pictures into the data directory:
//   overlayassets <font file> <data dir>
#include "tools/overlayassets/ChatArt.h"
#include "tools/overlayassets/CupArt.h"
#include "tools/overlayassets/HudArt.h"
#include "tools/overlayassets/LayerArt.h"
#include "tools/overlayassets/NoticeArt.h"
#include "tools/overlayassets/ResultsArt.h"
#include "tools/overlayassets/RoundArt.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Returns 0 on success, 1 when the font or an output fails and 2 for a wrong call.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <font file> <data dir>\n", argv[0]);
        return 2;
    }
    // Has to happen before the application object is made, as that picks the platform. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The font comes before the writers, whose texts are painted with it.
    if (!LayerArt::loadFont(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "overlayassets: cannot load the font %s\n", argv[1]);
        return 1;
    }
    const QString data = QString::fromLocal8Bit(argv[2]);
    for (const char *dir : {"game", "menus", "errorhandler"})
        QDir().mkpath(data + "/" + dir);
    // Stops at the first writer that fails; files written before it stay in place.
    if (!HudArt::write(data) || !RoundArt::write(data) || !ChatArt::write(data) || !NoticeArt::write(data)
        || !ResultsArt::write(data) || !CupArt::write(data)) {
        std::fprintf(stderr, "overlayassets: cannot write the overlays into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
