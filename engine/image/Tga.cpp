/*
 * Loads a TGA image into 32-bit words with the top row first, or hands the caller a one-pixel
 * white image when that fails. The header is read and checked first, then the id field and the
 * colour map are passed in file order, since each part starts where the one before it ended. Grey
 * and colour-mapped pixels both go through a 256-entry palette, so one lookup serves them. The
 * declared size is compared with the bytes left before the pixel block is allocated, and the count
 * of decoded pixels is checked afterwards.
 */
#include "engine/image/Tga.h"

#include "engine/core/FileStream.h"
#include "engine/core/LargeBlock.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The name, ".tga" and the NUL fit a buffer of 236 bytes.
const int MaxNameLength = 231;
// Bounds the arithmetic below: 16384 x 16384 pixels of 4 bytes make 2^30 bytes, which still fits
// an int.
const int MaxSide = 16384;
const int PaletteSize = 256;

struct TgaHeader
{
    int idLength;
    int colorMapType;
    int imageType;
    int colorMapLength;
    int colorMapEntrySize;
    int width;
    int height;
    int pixelDepth;
    int descriptor;

    // Encoded types are the plain ones plus 8, so the low three bits join them: 9, 10 and 11 give
    // 1, 2 and 3.
    int baseType() const { return imageType & 7; }
    bool isEncoded() const { return imageType > 7; }
    bool isTopDown() const { return descriptor & 0x20; }
    int bytesPerPixel() const { return pixelDepth / 8; }
};

// The reads follow the 18-byte header layout, so the fields that are not kept must still be
// consumed in their place.
TgaHeader readHeader(Stream *stream)
{
    TgaHeader header;
    header.idLength = stream->readUChar();
    header.colorMapType = stream->readUChar();
    header.imageType = stream->readUChar();
    stream->readUShort(); // first colour-map entry
    header.colorMapLength = stream->readUShort();
    header.colorMapEntrySize = stream->readUChar();
    stream->readUShort(); // x origin
    stream->readUShort(); // y origin
    header.width = stream->readUShort();
    header.height = stream->readUShort();
    header.pixelDepth = stream->readUChar();
    header.descriptor = stream->readUChar();
    return header;
}

bool isSupported(const TgaHeader &header)
{
    if (header.width < 1 || header.height < 1 || header.width > MaxSide || header.height > MaxSide)
        return false;
    // Restricting each type to its depths here lets decodePixel treat 8 bits as a palette index
    // and its default case as 32 bits.
    switch (header.imageType) {
    case 1: case 9: case 3: case 11:
        return header.pixelDepth == 8;
    case 2: case 10:
        return header.pixelDepth == 16 || header.pixelDepth == 24 || header.pixelDepth == 32;
    default:
        return false;
    }
}

// The colour map is read only where it is used; otherwise its bytes are passed over.
void readColorMap(Stream *stream, const TgaHeader &header, unsigned *palette)
{
    if (header.colorMapType == 0 && header.baseType() != 1)
        return;
    const int entrySize = header.colorMapEntrySize;
    const bool usable = header.baseType() == 1 && header.colorMapLength <= PaletteSize
        && (entrySize == 24 || entrySize == 32);
    // Entry sizes are rounded up to whole bytes, so a 15-bit entry passes 2 bytes. The palette is
    // left as it was.
    if (!usable) {
        stream->skip(header.colorMapLength * ((entrySize + 7) / 8));
        return;
    }
    // Entries beyond the map's length keep the zero that loadTga gave them, so a pixel index past
    // the end reads as 0 rather than as stray memory.
    for (int i = 0; i < header.colorMapLength; ++i) {
        // A 24-bit entry overwrites only the first three bytes and so keeps alpha 255.
        unsigned char bgra[4] = { 0, 0, 0, 255 };
        stream->read(bgra, entrySize / 8);
        palette[i] = unsigned(bgra[3]) << 24 | unsigned(bgra[2]) << 16 | unsigned(bgra[1]) << 8 | bgra[0];
    }
}

unsigned decodePixel(const unsigned char *bytes, int depth, const unsigned *palette)
{
    switch (depth) {
    case 8:
        return palette[bytes[0]];
    // Five-bit channels are shifted up by 3 without filling the low bits, so 31 becomes 248. The
    // top bit alone gives alpha: 0xFFFF decodes to 0xFFF8F8F8 and 0x7FFF to 0x00F8F8F8.
    case 16: {
        const unsigned v = bytes[0] | unsigned(bytes[1]) << 8;
        const unsigned alpha = (v & 0x8000) ? 0xFF000000u : 0;
        return alpha | (((v >> 10) & 31) << 3) << 16 | (((v >> 5) & 31) << 3) << 8 | ((v & 31) << 3);
    }
    case 24:
        return 0xFF000000u | unsigned(bytes[2]) << 16 | unsigned(bytes[1]) << 8 | bytes[0];
    default:
        return unsigned(bytes[3]) << 24 | unsigned(bytes[2]) << 16 | unsigned(bytes[1]) << 8 | bytes[0];
    }
}

// The depth is chosen once a run: the level textures are whole rows of true colour.
void decodeRun(const unsigned char *bytes, int count, const TgaHeader &header, const unsigned *palette,
               unsigned *out)
{
    switch (header.pixelDepth) {
    case 24:
        for (int i = 0; i < count; ++i, bytes += 3)
            out[i] = 0xFF000000u | unsigned(bytes[2]) << 16 | unsigned(bytes[1]) << 8 | bytes[0];
        return;
    case 32:
        for (int i = 0; i < count; ++i, bytes += 4)
            out[i] = unsigned(bytes[3]) << 24 | unsigned(bytes[2]) << 16 | unsigned(bytes[1]) << 8 | bytes[0];
        return;
    default:
        for (int i = 0; i < count; ++i)
            out[i] = decodePixel(bytes + i * header.bytesPerPixel(), header.pixelDepth, palette);
    }
}

// Pixels in file order; the pixels decoded.
size_t readRaw(Stream *stream, const TgaHeader &header, const unsigned *palette, unsigned *pixels)
{
    unsigned char *row = new unsigned char[size_t(header.width) * header.bytesPerPixel()];
    int y = 0;
    // A row that the file cuts short still counts as decoded, which is why loadTga tests atEnd
    // again after this returns.
    for (; y < header.height && !stream->atEnd(); ++y) {
        stream->read(row, header.width * header.bytesPerPixel());
        decodeRun(row, header.width, header, palette, pixels + size_t(y) * header.width);
    }
    delete[] row;
    return size_t(y) * header.width;
}

// Packets may run on from one row into the next; none reaches past the last pixel.
// Decoding stops at the end of the file; the pixels decoded.
size_t readEncoded(Stream *stream, const TgaHeader &header, const unsigned *palette, unsigned *pixels)
{
    const size_t total = size_t(header.width) * header.height;
    // Room for the longest literal packet, 128 pixels of 4 bytes.
    unsigned char bytes[128 * 4];
    size_t done = 0;
    while (done < total && !stream->atEnd()) {
        const int packet = stream->readUChar();
        // With 5 pixels left, a packet of 10 writes only 5, so the output block is never overrun.
        const int count = int(std::min<size_t>((packet & 0x7F) + 1, total - done));
        if (packet & 0x80) {
            stream->read(bytes, header.bytesPerPixel());
            std::fill(pixels + done, pixels + done + count, decodePixel(bytes, header.pixelDepth, palette));
        } else {
            // The packet's full stored length is read even when fewer pixels are used, which keeps
            // the stream at a packet boundary.
            stream->read(bytes, ((packet & 0x7F) + 1) * header.bytesPerPixel());
            decodeRun(bytes, count, header, palette, pixels + done);
        }
        done += size_t(count);
    }
    return done;
}

// Even at the best compression (one run packet per 128 pixels) the file must hold
// the pixels it declares; a lying size never drives the work.
bool fitsFile(const TgaHeader &header, int remaining)
{
    // A 256 x 256 image at 24 bits needs 196608 bytes raw, but encoded it may take as few as 512
    // packets of 4 bytes, 2048 in all.
    const int64_t pixels = int64_t(header.width) * header.height;
    const int64_t needed = header.isEncoded() ? (pixels + 127) / 128 * (1 + header.bytesPerPixel())
                                              : pixels * header.bytesPerPixel();
    return needed <= remaining;
}

void flipRows(unsigned *pixels, int width, int height)
{
    // The indices meet in the middle, so with 5 rows 0 and 4 swap, then 1 and 3, and row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + size_t(top) * width, pixels + size_t(top + 1) * width,
                         pixels + size_t(bottom) * width);
}

// The pixel comes from allocateLarge like a real image, so the caller can release either result in
// the same way.
int standIn(unsigned **pixels, int *width, int *height)
{
    *width = *height = 1;
    *pixels = static_cast<unsigned *>(allocateLarge(sizeof(unsigned)));
    **pixels = 0xFFFFFFFFu;
    return 0;
}

}

int loadTga(const char *name, unsigned **pixels, int *width, int *height)
{
    if (!name)
        return standIn(pixels, width, height);
    if (std::strlen(name) > size_t(MaxNameLength)) {
        printf("tga name too long: %.32s...\n", name);
        return standIn(pixels, width, height);
    }
    FileStream file;
    if (!file.open(String(name) + ".tga")) {
        qWarning("%s: file not found", file.name().data());
        return standIn(pixels, width, height);
    }
    const TgaHeader header = readHeader(&file);
    if (!isSupported(header)) {
        qWarning("%s: unsupported TGA: type %d, depth %d, %d x %d", file.name().data(), header.imageType,
            header.pixelDepth, header.width, header.height);
        return standIn(pixels, width, height);
    }
    file.skip(header.idLength);
    unsigned palette[PaletteSize] = {};
    // Grey images get a ramp as their palette: index 128 becomes 0xFF808080.
    if (header.baseType() == 3) {
        for (int i = 0; i < PaletteSize; ++i)
            palette[i] = 0xFF000000u + unsigned(i) * 0x010101u;
    }
    readColorMap(&file, header, palette);
    const size_t total = size_t(header.width) * header.height;
    if (file.atEnd() || !fitsFile(header, file.remaining())) {
        qWarning("%s: ends at byte %d, before its %zu pixels", file.name().data(), file.size(), total);
        return standIn(pixels, width, height);
    }
    // The block is not cleared, so it may be handed out only once every pixel has been decoded.
    unsigned *image = static_cast<unsigned *>(allocateLarge(total * sizeof(unsigned)));
    const size_t decoded = header.isEncoded() ? readEncoded(&file, header, palette, image)
                                              : readRaw(&file, header, palette, image);
    // Packed pixels may still end short of the last one.
    if (decoded < total || file.atEnd()) {
        qWarning("%s: ends at byte %d, inside its %zu pixels", file.name().data(), file.size(), total);
        freeLarge(image, total * sizeof(unsigned));
        return standIn(pixels, width, height);
    }
    // Rows are stored bottom first unless descriptor bit 0x20 is set.
    if (!header.isTopDown())
        flipRows(image, header.width, header.height);
    *pixels = image;
    *width = header.width;
    *height = header.height;
    return 32;
}
