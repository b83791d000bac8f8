// Writes layered PSD documents as the fuzzer's seeds.
#include "ImageFixtures.h"

#include "tools/imagewriter/PsdWriter.h"

#include <QDir>

#include <cstdio>

namespace {

// The edges come in the order top, left, bottom, right, and the pattern is sized from them, so
// bottom and right must not be less than top and left.
PsdWriter::Layer layer(const char *name, int top, int left, int bottom, int right)
{
    PsdWriter::Layer l;
    l.name = name;
    l.top = top;
    l.left = left;
    l.bottom = bottom;
    l.right = right;
    l.pixels = patternPixels(right - left, bottom - top, 0xC0);
    return l;
}

}

// Writes each set of layers twice, with a positive and a negative layer count, which makes eight
// files. Any write that fails ends the program with 1.
int main(int argc, char **argv)
{
    if (argc < 2 || !QDir().mkpath(argv[1])) {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 1;
    }
    const QDir dir(argv[1]);
    PsdWriter::Layer packed = layer("button_start", 1, 2, 5, 8);
    packed.packBits = true;
    packed.unicodeName = "button_start";
    // The layer is 8 - 2 = 6 pixels wide, so this gives the whole first row one colour, a run for
    // PackBits to shorten.
    for (int x = 0; x < 6; ++x)
        packed.pixels[size_t(x)] = 0xFF808080u;
    PsdWriter::Layer plain = layer("background", 0, 0, 4, 6);
    plain.channels = 3;
    // Starts one row above the canvas, so the seeds include a negative coordinate.
    PsdWriter::Layer hidden = layer("hint", -1, 3, 2, 9);
    hidden.hidden = true;
    hidden.opacity = 90;
    PsdWriter::Layer group = layer("</Layer group>", 0, 0, 0, 0);
    group.section = 3;

    // The last set is empty and yields a document without layers.
    const std::vector<std::vector<PsdWriter::Layer>> documents = {
        { plain, group, hidden, packed }, { packed }, { plain }, {} };
    for (size_t i = 0; i < documents.size(); ++i) {
        for (bool negative : { false, true }) {
            PsdWriter writer(10, 6);
            for (const PsdWriter::Layer &l : documents[i])
                writer.addLayer(l);
            writer.setNegativeLayerCount(negative);
            // Gives names such as document0.psd and document0_negative.psd.
            const QString name = QString("document%1%2.psd").arg(i).arg(negative ? "_negative" : "");
            const std::string path = dir.filePath(name).toStdString();
            if (!writer.save(path)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
