/*
 * Creates, loads and edits 32-bit pictures whose pixel block may be shared by several Image
 * objects, counted through Referenced. An operation that changes pixels first leaves the sharing
 * group: detachPixels() carries the old contents into a private copy, while replacePixels()
 * installs a block that the caller has filled or fills next. Whichever holder turns out to be the
 * last frees the block. When that happens in load() or the destructor, the image is also taken out
 * of ImagePool.
 */
#include "engine/image/Image.h"

#include "engine/core/FileStream.h"
#include "engine/core/LargeBlock.h"
#include "engine/image/ImagePool.h"
#include "engine/image/Tga.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int channel(unsigned pixel, int shift)
{
    return int((pixel >> shift) & 255);
}

// Ranges from 0 to 765; alpha does not count.
int brightness(unsigned pixel)
{
    return channel(pixel, 16) + channel(pixel, 8) + channel(pixel, 0);
}

int toByte(float value)
{
    return std::clamp(int(value), 0, 255);
}

float unitClamped(float value)
{
    // Written so that NaN lands on 0 as well.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

}

Image::Image()
    : m_pixels(nullptr)
    , m_width(0)
    , m_height(0)
{
}

// m_pixels is declared before the sizes and so is set first. A side of zero or less leaves it null
// and makes the image 0 x 0.
Image::Image(int w, int h, Fill fill)
    : m_pixels(allocate(w, h))
    , m_width(m_pixels ? w : 0)
    , m_height(m_pixels ? h : 0)
{
    if (fill == Fill::Zero)
        std::fill(m_pixels, m_pixels + size_t(m_width) * size_t(m_height), 0u);
}

Image::Image(const char *name)
    : Image()
{
    load(name);
}

Image::Image(const Image &other)
    : Referenced(other)
    , m_pixels(other.m_pixels)
    , m_width(other.m_width)
    , m_height(other.m_height)
    , m_path(other.m_path)
    , m_name(other.m_name)
{
}

Image::~Image()
{
    if (release())
        releasePixels();
}

// Left unset: each caller writes every pixel.
unsigned *Image::allocate(int w, int h)
{
    if (w <= 0 || h <= 0)
        return nullptr;
    // Widened before multiplying, so that the byte count is not computed in int.
    return static_cast<unsigned *>(allocateLarge(size_t(w) * size_t(h) * sizeof(unsigned)));
}

// Only loading and the last holder's destructor release; the pool must not keep
// an image without pixels.
void Image::releasePixels()
{
    if (!m_pixels)
        return;
    freePixels();
    ImagePool::instance()->remove(this);
}

void Image::freePixels()
{
    // The byte count comes from the current sizes, so the block has to be freed before m_width or
    // m_height change.
    freeLarge(m_pixels, size_t(m_width) * size_t(m_height) * sizeof(unsigned));
    m_pixels = nullptr;
}

void Image::detachPixels()
{
    if (refCount() < 2)
        return;
    // Copy before leaving the group: afterwards the others may free the old block.
    unsigned *own = nullptr;
    if (m_pixels) {
        own = allocate(m_width, m_height);
        std::memcpy(own, m_pixels, size_t(m_width) * size_t(m_height) * sizeof(unsigned));
    }
    // If the other holders have left since the check above, detach() returns false and the old
    // block is this image's to free.
    if (!detach())
        freePixels();
    m_pixels = own;
}

// The sizes stay as they are, so pixels must be a block of m_width x m_height.
void Image::replacePixels(unsigned *pixels)
{
    if (!detach())
        freePixels();
    m_pixels = pixels;
}

void Image::load(const char *name)
{
    if (!detach())
        releasePixels();
    m_pixels = nullptr;
    m_width = m_height = 0;
    if (loadTga(name, &m_pixels, &m_width, &m_height) == 0)
        return;
    FileStream file;
    // Opened only for the name the stream reports; the pixels are already loaded.
    if (file.open(String(name) + ".tga"))
        m_path = file.name();
    m_name = name;
}

unsigned Image::sample(float u, float v) const
{
    if (!m_pixels)
        return 0;
    // With a width of 4, u = 0.5 gives floor(1.5) = 1 and u = 1 gives the last column, 3.
    const int x = int(std::floor(float(m_width - 1) * unitClamped(u)));
    const int y = int(std::floor(float(m_height - 1) * unitClamped(v)));
    return pixel(x, y);
}

void Image::fill(unsigned color)
{
    // Every pixel is overwritten, so shared ones are swapped for a fresh block without copying
    // them first.
    if (refCount() >= 2)
        replacePixels(allocate(m_width, m_height));
    std::fill(m_pixels, m_pixels + size_t(m_width) * size_t(m_height), color);
}

void Image::copyFrom(int x, int y, const Image &src, int pad)
{
    // A negative position skips that many source pixels: x = -3 with a source 8 wide and this
    // image 10 wide gives srcX = 3, dstX = 0 and cols = min(5, 10) = 5.
    const int srcX = std::max(0, -x), srcY = std::max(0, -y);
    const int dstX = x + srcX, dstY = y + srcY;
    const int cols = std::min(src.m_width - srcX, m_width - dstX);
    const int rows = std::min(src.m_height - srcY, m_height - dstY);
    if (cols <= 0 || rows <= 0)
        return;
    // The source may be this very image or share its pixels; detaching keeps src's block alive.
    const Image source(src);
    detachPixels();
    for (int j = 0; j < rows; ++j) {
        unsigned *row = scanline(dstY + j) + dstX;
        std::memmove(row, source.scanline(srcY + j) + srcX, size_t(cols) * sizeof(unsigned));
        for (int i = 0; i < pad && dstX + cols + i < m_width; ++i)
            row[cols + i] = row[cols - 1];
    }
    // The rows below are copied from dstX to the right border, so they include the right-hand
    // padding and the corner is filled too.
    const size_t edge = size_t(m_width - dstX) * sizeof(unsigned);
    for (int j = 0; j < pad && dstY + rows + j < m_height; ++j)
        std::memcpy(scanline(dstY + rows + j) + dstX, scanline(dstY + rows - 1) + dstX, edge);
}

void Image::scaleFrom(const Image &src)
{
    if (m_width <= 0 || m_height <= 0 || !src.m_pixels)
        return;
    // Steps are 16.16 fixed point; the product is 64-bit because a width of 32768 would already
    // overflow int. Scaling 4 columns to 8 gives 32768, half a source pixel per output pixel.
    const int stepX = int(int64_t(src.m_width) * 65536 / m_width);
    const int stepY = int(int64_t(src.m_height) * 65536 / m_height);
    // The result goes to a separate block, since src may share the pixels being replaced.
    unsigned *out = allocate(m_width, m_height);
    const int lastX = src.m_width - 1, lastY = src.m_height - 1;
    for (int i = 0; i < m_height; ++i) {
        const int fy = i * stepY;
        const int sy = std::min(fy >> 16, lastY);
        const int sy1 = std::min(sy + 1, lastY);
        // The top 8 bits of the fraction are the blend weight: fy = 32768 gives row 0 and weight
        // 128, halfway to row 1.
        const int fracY = (fy >> 8) & 255;
        unsigned *dst = out + size_t(i) * m_width;
        for (int j = 0; j < m_width; ++j) {
            // The last column takes the last source column unblended, wherever the steps would
            // have landed.
            const bool last = j == m_width - 1;
            const int fx = j * stepX;
            const int sx = last ? lastX : std::min(fx >> 16, lastX);
            const int sx1 = last ? lastX : std::min(sx + 1, lastX);
            const int fracX = last ? 0 : (fx >> 8) & 255;
            const unsigned p00 = src.pixel(sx, sy), p01 = src.pixel(sx1, sy);
            const unsigned p10 = src.pixel(sx, sy1), p11 = src.pixel(sx1, sy1);
            unsigned result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int a = channel(p00, shift), b = channel(p01, shift);
                const int c = channel(p10, shift), d = channel(p11, shift);
                // With a = 100, b = 200 and fracX = 128 this is 100 + (12800 >> 8) = 150.
                const int top = a + (((b - a) * fracX) >> 8);
                const int bottom = c + (((d - c) * fracX) >> 8);
                result |= unsigned((top + (((bottom - top) * fracY) >> 8)) & 255) << shift;
            }
            dst[j] = result;
        }
    }
    replacePixels(out);
}

void Image::minimumWith(const Image &other)
{
    // Only the overlap measured from the top-left corner changes; pixels outside it are kept.
    const int w = std::min(m_width, other.m_width), h = std::min(m_height, other.m_height);
    if (w <= 0 || h <= 0)
        return;
    const Image source(other);
    detachPixels();
    for (int y = 0; y < h; ++y) {
        unsigned *row = scanline(y);
        for (int x = 0; x < w; ++x) {
            unsigned result = 0;
            for (int shift = 0; shift < 32; shift += 8)
                result |= unsigned(std::min(channel(row[x], shift), channel(source.pixel(x, y), shift))) << shift;
            row[x] = result;
        }
    }
}

void Image::toNormalMap(int strength)
{
    if (!m_pixels)
        return;
    unsigned *out = allocate(m_width, m_height);
    for (int y = 0; y < m_height; ++y) {
        // Neighbours wrap round the borders, so the map tiles. Adding the height before the modulo
        // keeps row 0 from going negative.
        const int up = (y + m_height - 1) % m_height, down = (y + 1) % m_height;
        for (int x = 0; x < m_width; ++x) {
            const int left = (x + m_width - 1) % m_width, right = (x + 1) % m_width;
            const int dx = brightness(pixel(left, y)) - brightness(pixel(right, y));
            const int dy = brightness(pixel(x, up)) - brightness(pixel(x, down));
            // Summed in 64 bits, as the square of a large strength does not fit an int.
            const int64_t squared = int64_t(dx) * dx + int64_t(dy) * dy + int64_t(strength) * strength;
            unsigned &result = out[size_t(y) * m_width + x];
            if (squared == 0) {
                // A flat region without strength: the normal points straight out.
                result = 0xFF8080FF;
                continue;
            }
            // Scales the vector (dx, dy, strength) to length 128, to be centred on 128. With no
            // slope and strength 10, k is 12.8 and blue reaches 256, which toByte() limits to 255;
            // the pixel is then 0xFF8080FF, as in the flat case.
            const float k = 128.0f / std::sqrt(float(squared));
            result = 0xFF000000u | unsigned(toByte(dx * k + 128)) << 16
                | unsigned(toByte(128 - dy * k)) << 8 | unsigned(toByte(strength * k + 128));
        }
    }
    replacePixels(out);
}
