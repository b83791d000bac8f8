// Writes the distance-field font atlas and its glyph table:
//   fontatlas <font file> <atlas.tga> <table.cpp>
#include "tools/fontatlas/FontAtlas.h"
#include "tools/fontatlas/GlyphSource.h"

#include <QGuiApplication>

#include <cstdio>

// Returns 2 for a wrong argument count and 1 when a step fails; each step runs only if the one
// before it succeeded.
int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <font file> <atlas.tga> <table.cpp>\n", argv[0]);
        return 2;
    }
    // Has to come before QGuiApplication is constructed, which is when the platform plugin is
    // loaded. Offscreen lets the tool run without a display, and a value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString error;
    GlyphSource source;
    FontAtlas atlas;
    if (!source.open(QString::fromLocal8Bit(argv[1]), QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"), &error)
        || !atlas.build(source, &error)) {
        std::fprintf(stderr, "fontatlas: %s\n", qPrintable(error));
        return 1;
    }
    if (!atlas.saveImage(QString::fromLocal8Bit(argv[2])) || !atlas.saveTable(QString::fromLocal8Bit(argv[3]))) {
        std::fprintf(stderr, "fontatlas: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
