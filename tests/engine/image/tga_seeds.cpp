// Writes TGA files of every variant the reader supports as the fuzzer's seeds.
#include "ImageFixtures.h"

#include "tools/imagewriter/TgaWriter.h"

#include <QDir>

#include <cstdio>

// Builds one small picture and saves it once per table row, with a fresh writer each time so that
// no setting carries over. The first failed save ends the run with status 1 and leaves the files
// already written.
int main(int argc, char **argv)
{
    // mkpath also succeeds when the directory already exists, so a corpus can be written over.
    if (argc < 2 || !QDir().mkpath(argv[1])) {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 1;
    }
    const QDir dir(argv[1]);
    // The pattern alone has no two equal neighbours, so the loop below paints the first four
    // pixels of rows 0 and 1 in one opaque colour; index x + 6 is row 1. This gives the run-length
    // variants real runs next to pixels of alpha 0x80.
    std::vector<uint32_t> pixels = patternPixels(6, 5, 0x80);
    for (int x = 0; x < 4; ++x)
        pixels[size_t(x)] = pixels[size_t(x) + 6] = 0xFF102030u;
    struct Seed
    {
        const char *name;
        TgaWriter::Kind kind;
        int depth;
        int paletteBits;
        bool runLength;
        bool topDown;
    };
    const Seed seeds[] = {
        { "true32", TgaWriter::TrueColour, 32, 32, false, false },
        { "true32_rle", TgaWriter::TrueColour, 32, 32, true, true },
        { "true24_rle", TgaWriter::TrueColour, 24, 32, true, false },
        { "true16", TgaWriter::TrueColour, 16, 32, false, true },
        { "true16_rle", TgaWriter::TrueColour, 16, 32, true, false },
        { "palette24", TgaWriter::ColourMapped, 8, 24, false, false },
        { "palette32_rle", TgaWriter::ColourMapped, 8, 32, true, true },
        { "grey", TgaWriter::Greyscale, 8, 32, false, false },
        { "grey_rle", TgaWriter::Greyscale, 8, 32, true, false },
    };
    for (const Seed &seed : seeds) {
        TgaWriter writer(6, 5, pixels);
        writer.setKind(seed.kind);
        writer.setDepth(seed.depth);
        writer.setPaletteEntryBits(seed.paletteBits);
        writer.setRunLength(seed.runLength);
        writer.setTopDown(seed.topDown);
        // The id puts a field of varying length between the header and the data that follows.
        writer.setId(seed.name);
        const std::string path = dir.filePath(QString::fromLatin1(seed.name) + ".tga").toStdString();
        if (!writer.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
