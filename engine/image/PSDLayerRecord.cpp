#include "engine/image/PSDLayerRecord.h"

#include "engine/core/NoCoverage.h"
#include "engine/core/Stream.h"
#include "engine/image/Image.h"
#include "engine/image/PSDChannel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The largest side a version 1 document allows.
const int MaxSide = 30000;
const int ChannelInfoBytes = 6;

// A length-prefixed block inside the layer's extra data.
bool skipBlock(Stream *stream)
{
    const int length = stream->readInt();
    if (length < 0 || length > stream->remaining())
        return false;
    stream->skip(length);
    return true;
}

// The four planes into pixel words; the transparency common to all of them.
// Without the promise that nothing overlaps, the loop is not vectorised.
FUSELING_NO_COVERAGE unsigned interleave(const unsigned char *__restrict a, const unsigned char *__restrict r,
                                         const unsigned char *__restrict g, const unsigned char *__restrict b,
                                         unsigned *__restrict pixels, size_t count)
{
    unsigned all = 255;
    for (size_t i = 0; i < count; ++i) {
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
    if (m_channelCount * ChannelInfoBytes > stream->remaining())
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
    if (extraLength < 0 || extraLength > stream->remaining())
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
    if (samples > PSDChannel::MaxPackBitsGain * stream->remaining())
        return false;
    // Never empty, so that the planes of an empty layer still point somewhere.
    const size_t room = std::max<size_t>(4 * size_t(samples), 1);
    if (planes.size() < room)
        planes.resize(room);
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
