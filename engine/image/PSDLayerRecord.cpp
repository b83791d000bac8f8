#include "engine/image/PSDLayerRecord.h"

#include "engine/core/NoCoverage.h"
#include "engine/core/Stream.h"
#include "engine/image/Image.h"
#include "engine/image/PSDChannel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The largest side a version 1 document allows.
const int MaxSide = 30000;
const int ChannelInfoBytes = 6;

// A length-prefixed block inside the layer's extra data.
bool skipBlock(Stream *stream)
{
    const int length = stream->readInt();
    if (length < 0 || !stream->holds(length))
        return false;
    stream->skip(length);
    return true;
}

#if defined(__SSE2__)
// Sixteen pixels at a time; returns the transparency common to them all.
FUSELING_NO_COVERAGE unsigned interleaveBlocks(const unsigned char *a, const unsigned char *r, const unsigned char *g,
                                               const unsigned char *b, unsigned *pixels, size_t blocks)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i common = _mm_set1_epi8(char(0xFF));
    for (size_t i = 0; i < 16 * blocks; i += 16) {
        const __m128i alpha = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i clear = _mm_cmpeq_epi8(alpha, zero);
        const __m128i red = _mm_andnot_si128(clear, _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + i)));
        const __m128i green = _mm_andnot_si128(clear, _mm_loadu_si128(reinterpret_cast<const __m128i *>(g + i)));
        const __m128i blue = _mm_andnot_si128(clear, _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i)));
        common = _mm_and_si128(common, alpha);
        // Blue, green, red, alpha in memory: the words 0xAARRGGBB.
        const __m128i blueGreenLow = _mm_unpacklo_epi8(blue, green), blueGreenHigh = _mm_unpackhi_epi8(blue, green);
        const __m128i redAlphaLow = _mm_unpacklo_epi8(red, alpha), redAlphaHigh = _mm_unpackhi_epi8(red, alpha);
        __m128i *out = reinterpret_cast<__m128i *>(pixels + i);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(blueGreenLow, redAlphaLow));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(blueGreenLow, redAlphaLow));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
    }
    alignas(16) unsigned char lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), common);
    unsigned all = 255;
    for (unsigned char lane : lanes)
        all &= lane;
    return all;
}
#endif

// The four planes into pixel words, a pixel of transparency 0 as 0; returns
// the transparency common to them all.
FUSELING_NO_COVERAGE unsigned interleave(const unsigned char *a, const unsigned char *r, const unsigned char *g,
                                         const unsigned char *b, unsigned *pixels, size_t count)
{
    unsigned all = 255;
    size_t i = 0;
#if defined(__SSE2__)
    all = interleaveBlocks(a, r, g, b, pixels, count / 16);
    i = count / 16 * 16;
#endif
    for (; i < count; ++i) {
        const unsigned alpha = a[i];
        all &= alpha;
        const unsigned pixel = alpha << 24 | unsigned(r[i]) << 16 | unsigned(g[i]) << 8 | b[i];
        pixels[i] = alpha ? pixel : 0u;
    }
    return all;
}

}

PSDLayerRecord::PSDLayerRecord()
    : top(0)
    , left(0)
    , bottom(0)
    , right(0)
    , m_channelCount(0)
    , m_channels(nullptr)
    , m_blendMode{}
    , m_opacity(255)
    , m_clipping(0)
    , m_flags(0)
    , m_opaque(false)
    , m_name(nullptr)
    , m_image(nullptr)
{
}

PSDLayerRecord::~PSDLayerRecord()
{
    freeChannels();
    delete[] m_name;
    delete m_image;
}

void PSDLayerRecord::move(int dx, int dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void PSDLayerRecord::setLeft(int x)
{
    right = right + x - left;
    left = x;
}

void PSDLayerRecord::setTop(int y)
{
    bottom = bottom + y - top;
    top = y;
}

void PSDLayerRecord::setVisible(bool visible)
{
    if (visible)
        m_flags &= ~HiddenFlag;
    else
        m_flags |= HiddenFlag;
}

bool PSDLayerRecord::hasFittingRectangle() const
{
    const int64_t w = int64_t(right) - left, h = int64_t(bottom) - top;
    return w >= 0 && h >= 0 && w <= MaxSide && h <= MaxSide;
}

bool PSDLayerRecord::readRecord(Stream *stream)
{
    top = stream->readInt();
    left = stream->readInt();
    bottom = stream->readInt();
    right = stream->readInt();
    if (!hasFittingRectangle())
        return false;
    m_channelCount = stream->readUShort();
    if (!stream->holds(m_channelCount * ChannelInfoBytes))
        return false;
    m_channels = new PSDChannel[m_channelCount];
    for (int i = 0; i < m_channelCount; ++i)
        m_channels[i].readInfo(stream);
    stream->skip(4); // blend mode signature
    stream->read(m_blendMode, 4);
    m_opacity = stream->readUChar();
    m_clipping = stream->readUChar();
    m_flags = stream->readUChar();
    stream->skip(1);
    const int extraLength = stream->readInt();
    const int extraStart = stream->position();
    if (extraLength < 0 || !stream->holds(extraLength))
        return false;
    if (!skipBlock(stream) || !skipBlock(stream)) // layer mask, blending ranges
        return false;
    const int nameLength = stream->readUChar();
    m_name = new char[nameLength + 1];
    stream->read(m_name, nameLength);
    m_name[nameLength] = 0;
    // Passes the name's padding and the additional layer information.
    stream->skip(extraStart + extraLength - stream->position());
    return !stream->atEnd();
}

// However its channels are stored, the layer's pixels must be able to come from the file.
bool PSDLayerRecord::readImage(Stream *stream, UninitializedBytes &planes)
{
    const int64_t samples = int64_t(width()) * height();
    if (!PSDChannel::mayHold(stream, samples))
        return false;
    // Never empty, so that the planes of an empty layer still point somewhere.
    const size_t room = std::max<size_t>(4 * size_t(samples), 1);
    if (planes.size() < room)
        planes = UninitializedBytes(room);
    bool decoded[4] = {};
    const bool ok = readChannels(stream, planes.data(), decoded);
    if (ok) {
        m_image = new Image(width(), height(), Image::Fill::None);
        finishImage(planes.data(), decoded);
    }
    freeChannels();
    return ok;
}

// Only the first channel of each id -1 (transparency), 0, 1 and 2 (red, green,
// blue) is decoded, each into its plane; masks and any further channels are
// passed over.
bool PSDLayerRecord::readChannels(Stream *stream, unsigned char *planes, bool decoded[4])
{
    const size_t area = size_t(width()) * size_t(height());
    for (int i = 0; i < m_channelCount; ++i) {
        PSDChannel &channel = m_channels[i];
        const int slot = channel.id + 1;
        const bool wanted = slot >= 0 && slot < 4 && !decoded[slot];
        const PSDChannel::Target target = {wanted ? planes + size_t(slot) * area : nullptr};
        if (!channel.readData(stream, width(), height(), wanted ? &target : nullptr))
            return false;
        if (channel.decoded)
            decoded[slot] = true;
    }
    return true;
}

// A layer without a transparency channel is opaque; a missing colour channel
// reads as 0, and a pixel of transparency 0 is 0.
void PSDLayerRecord::finishImage(unsigned char *planes, const bool decoded[4])
{
    const size_t count = size_t(m_image->width()) * size_t(m_image->height());
    for (int slot = 0; slot < 4; ++slot) {
        if (!decoded[slot])
            std::memset(planes + size_t(slot) * count, slot == 0 ? 255 : 0, count);
    }
    const unsigned char *a = planes, *r = a + count, *g = r + count, *b = g + count;
    m_opaque = interleave(a, r, g, b, m_image->scanline(0), count) == 255;
}

void PSDLayerRecord::releaseImage()
{
    delete m_image;
    m_image = nullptr;
}

void PSDLayerRecord::freeChannels()
{
    delete[] m_channels;
    m_channels = nullptr;
}
