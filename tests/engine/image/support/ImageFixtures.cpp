/*
 * Supplies the image tests with flat pixel lists, synthetic pictures, temp files and hand-built
 * PSD bytes. Temp paths all lie in one directory per process, so a file written under a name is
 * found again through the stem of that name. The PSD builder works in memory only, and its caller
 * has to write the bytes out before a loader can open them.
 */
#include "ImageFixtures.h"

#include "tools/imagewriter/ByteBuffer.h"

#include <QDir>
#include <QTemporaryDir>

std::vector<uint32_t> pixelsOf(const Image &image)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.insert(pixels.end(), image.scanline(y), image.scanline(y) + image.width());
    return pixels;
}

std::vector<uint32_t> patternPixels(int w, int h, unsigned alpha)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
        // Multiplying by an odd number modulo 256 repeats only after 256 steps, so red tells
        // columns apart and green rows: x = 7 gives 259 % 256 = 3.
        for (int x = 0; x < w; ++x)
            pixels.push_back(alpha << 24 | unsigned(x * 37 % 256) << 16 | unsigned(y * 53 % 256) << 8 | unsigned(x + y));
    }
    return pixels;
}

static const QString &tempDir()
{
    // Created on the first call; Qt removes the directory with its files when the static is
    // destroyed at exit.
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

std::string tempStem(const std::string &stem)
{
    return QDir(tempDir()).filePath(QString::fromStdString(stem)).toStdString();
}

std::string writeTempFile(const std::string &name, const std::vector<uint8_t> &bytes)
{
    const std::string path = tempStem(name);
    saveBytes(bytes, path);
    return path;
}

std::vector<uint8_t> craftedPsd(int top, int left, int bottom, int right,
                                const std::vector<CraftedChannel> &channels)
{
    ByteBuffer file;
    file.appendBytes(std::string("8BPS"));
    file.appendU16BE(1);
    file.appendZeros(6);
    file.appendU16BE(3);
    file.appendU32BE(64);
    file.appendU32BE(64);
    file.appendU16BE(8);
    file.appendU16BE(3);
    file.appendU32BE(0);
    file.appendU32BE(0);
    // Both length words are written as zero here and patched once the layer data is in place.
    const int section = file.size();
    file.appendU32BE(0);
    file.appendU32BE(0);
    file.appendU16BE(1);
    file.appendU32BE(uint32_t(top));
    file.appendU32BE(uint32_t(left));
    file.appendU32BE(uint32_t(bottom));
    file.appendU32BE(uint32_t(right));
    file.appendU16BE(unsigned(channels.size()));
    for (const CraftedChannel &channel : channels) {
        // The mask stores a negative id as its 16-bit two's complement, -1 as 0xFFFF.
        file.appendU16BE(unsigned(channel.id) & 0xFFFF);
        file.appendU32BE(uint32_t(channel.data.size() + 2));
    }
    file.appendBytes(std::string("8BIMnorm"));
    file.appendU8(255);
    file.appendZeros(3);
    // Twelve bytes of extra data: two empty length-prefixed blocks of four bytes each, then the
    // length byte 3 and "lay".
    file.appendU32BE(12);
    file.appendZeros(8);
    file.appendU8(3);
    file.appendBytes(std::string("lay"));
    for (const CraftedChannel &channel : channels) {
        file.appendU16BE(unsigned(channel.compression));
        file.appendBytes(channel.data);
    }
    // Each length excludes its own word and what precedes it. Patching has to come before the
    // merged image is appended, or both lengths would cover that too.
    file.putU32BE(section, uint32_t(file.size() - section - 4));
    file.putU32BE(section + 4, uint32_t(file.size() - section - 8));
    file.appendZeros(2 + 3 * 64 * 64);
    return file.bytes();
}
