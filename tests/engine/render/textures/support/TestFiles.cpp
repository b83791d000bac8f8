/*
 * Writes generated TGA and PSD images to disk so that tests can load them by path like real
 * assets. Both writers share one directory, so reusing a name replaces the earlier file.
 */
#include "TestFiles.h"

#include "tools/imagewriter/TgaWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string pathInTempDir(const std::string &name)
{
    // Static, so the directory outlives the single call and is removed when the process exits.
    static QTemporaryDir dir;
    return dir.filePath(QString::fromStdString(name)).toStdString();
}

}

std::string writeTga(const std::string &stem, int w, int h, uint32_t color)
{
    const std::string path = pathInTempDir(stem);
    TgaWriter writer(w, h, std::vector<uint32_t>(size_t(w) * h, color));
    // A failed save marks the test as failed but still returns the path.
    EXPECT_TRUE(writer.save(path + ".tga"));
    return path;
}

std::string writePsd(const std::string &name, const PsdWriter &document)
{
    const std::string path = pathInTempDir(name);
    EXPECT_TRUE(document.save(path));
    return path;
}

PsdWriter::Layer solidLayer(const std::string &name, int left, int top, int right, int bottom, uint32_t color)
{
    PsdWriter::Layer layer;
    layer.name = name;
    layer.left = left;
    layer.top = top;
    layer.right = right;
    layer.bottom = bottom;
    // Right and bottom are exclusive: (5, 7, 11, 11) gives 6 x 4 = 24 pixels.
    layer.pixels.assign(size_t(right - left) * (bottom - top), color);
    return layer;
}
