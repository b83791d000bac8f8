#include "engine/image/PSD.h"

#include "engine/core/FileStream.h"
#include "engine/image/PSDChannel.h"
#include "engine/image/PSDLayerRecord.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int BigEndian = 1;
const int RawData = 0;
const int PackBits = 1;
// Rectangle, channel count, blend mode, opacity to filler and the extra data length.
const int MinRecordBytes = 34;

// A length-prefixed section that the reader has no use for.
bool skipSection(Stream *stream)
{
    const int length = stream->readInt();
    if (length < 0 || !stream->holds(length))
        return false;
    stream->skip(length);
    return true;
}

}

PSD::PSD()
    : m_signature{}
    , m_version(0)
    , m_reserved{}
    , m_channels(0)
    , m_height(0)
    , m_width(0)
    , m_depth(0)
    , m_colorMode(0)
    , m_layerCount(0)
{
}

PSD::~PSD()
{
    clear();
}

bool PSD::load(const char *name)
{
    clear();
    FileStream file;
    if (!file.open(String(name))) {
        qWarning("%s: file not found", file.name().data());
        return false;
    }
    const int order = file.byteOrder();
    file.setByteOrder(BigEndian);
    const bool ok = read(&file);
    file.setByteOrder(order);
    if (!ok) {
        if (file.atEnd())
            qWarning("%s: ends at byte %d, short of what it declares", file.name().data(), file.size());
        else
            qWarning("%s: not a readable PSD", file.name().data());
        clear();
    }
    return ok;
}

PSDLayerRecord *PSD::findLayer(const char *name) const
{
    for (int i = 0; i < m_layerCount; ++i) {
        if (std::strcmp(m_layers[i]->name(), name) == 0)
            return m_layers[i];
    }
    return nullptr;
}

void PSD::releaseImages()
{
    for (int i = 0; i < m_layerCount; ++i)
        m_layers[i]->releaseImage();
}

bool PSD::read(Stream *stream)
{
    readHeader(stream);
    if (!skipSection(stream) || !skipSection(stream)) // colour mode data, image resources
        return false;
    const int sectionLength = stream->readInt();
    const int64_t sectionEnd = int64_t(stream->position()) + sectionLength;
    // A document without layer information has no layers.
    if (sectionLength != 0 && stream->readInt() != 0 && !readLayers(stream))
        return false;
    if (sectionEnd > stream->position())
        stream->skip(int(std::min<int64_t>(sectionEnd - stream->position(), INT_MAX)));
    return skipMergedImage(stream);
}

// The merged image is not used, but it closes the file: a file cut inside it is cut short.
bool PSD::skipMergedImage(Stream *stream) const
{
    const int compression = stream->readUShort();
    if (m_width < 0 || m_height < 0)
        return false;
    const int64_t rows = int64_t(m_channels) * m_height;
    int64_t bytes = 0;
    if (compression == RawData) {
        const int64_t rowBytes = (int64_t(m_width) * m_depth + 7) / 8;
        // More than a stream can skip is more than the file holds.
        bytes = rowBytes > 0 && rows > INT_MAX / rowBytes ? INT_MAX : rows * rowBytes;
    } else if (compression == PackBits) {
        for (int64_t row = 0; row < rows && !stream->atEnd(); ++row)
            bytes += stream->readUShort();
    }
    stream->skip(int(std::min<int64_t>(bytes, INT_MAX)));
    return !stream->atEnd();
}

void PSD::readHeader(Stream *stream)
{
    stream->read(m_signature, 4);
    m_version = stream->readUShort();
    stream->read(m_reserved, 6);
    m_channels = stream->readUShort();
    m_height = stream->readInt();
    m_width = stream->readInt();
    m_depth = stream->readUShort();
    m_colorMode = stream->readUShort();
}

// A negative count only says that the merged image keeps its transparency.
bool PSD::readLayers(Stream *stream)
{
    const int count = std::abs(int(stream->readShort()));
    if (stream->atEnd() || !stream->holds(count * MinRecordBytes))
        return false;
    m_layers.reset(count);
    for (int i = 0; i < count; ++i) {
        m_layers.append(new PSDLayerRecord());
        if (!m_layers[i]->readRecord(stream))
            return false;
    }
    // Room for the largest layer's planes, taken once: growing it layer by layer
    // copies what is already there and leaves freed blocks behind. A layer too
    // large for the rest of the file is refused when its turn comes.
    const int64_t fits = PSDChannel::MaxPackBitsGain * stream->remaining();
    int64_t largest = 1;
    for (int i = 0; i < count; ++i) {
        const int64_t area = int64_t(m_layers[i]->width()) * m_layers[i]->height();
        if (area <= fits)
            largest = std::max(largest, area);
    }
    UninitializedBytes planes(size_t(4 * largest));
    for (int i = 0; i < count; ++i) {
        if (!m_layers[i]->readImage(stream, planes))
            return false;
    }
    m_layerCount = count;
    return true;
}

void PSD::clear()
{
    for (int i = 0; i < m_layers.count(); ++i)
        delete m_layers[i];
    m_layers.reset(0);
    m_layerCount = 0;
}
