/*
 * Encodes layers into a Photoshop file held in memory and saves it on request. encode first checks
 * the canvas and the layers, and the later steps rely on those limits. It then writes the header,
 * the layer records with their channel data, and a flattened picture made by composite. Channel
 * ids tie the parts together: -1 is transparency and 0 to 2 are red, green and blue, which sample
 * and shiftOf map to bytes of a pixel word. Integers are big-endian, and the enclosing section
 * lengths are filled in once their contents are written.
 */
#include "tools/imagewriter/PsdWriter.h"

#include "tools/imagewriter/ByteBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// With at most 30000 samples a packed row takes at most 60000 bytes, so its length fits the 16-bit
// count that channelData writes.
const int maxSide = 30000;
const int maxPacket = 128;

int sample(uint32_t pixel, int id)
{
    switch (id) {
    case -1: return int(pixel >> 24);
    case 0: return int((pixel >> 16) & 0xFF);
    case 1: return int((pixel >> 8) & 0xFF);
    default: return int(pixel & 0xFF);
    }
}

// Ids 0, 1 and 2 give shifts of 16, 8 and 0; transparency sits in the top byte.
int shiftOf(int id)
{
    return id == -1 ? 24 : 16 - 8 * id;
}

// Writes one row of PackBits at out, which has room for the worst case
// (packedRowLimit); returns the bytes written.
size_t packBitsRow(const uint8_t *row, int width, uint8_t *out)
{
    uint8_t *at = out;
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < maxPacket && row[x + run] == row[x])
            ++run;
        // The count byte of a run is 1 - run as a signed byte: 3 equal samples give -2, stored as
        // 0xFE, then the sample once.
        if (run > 1) {
            *at++ = uint8_t(1 - run);
            *at++ = row[x];
            x += run;
            continue;
        }
        // A literal stops before the next pair of equal samples so that the pair can become a run.
        // The row 5 6 7 7 7 is written as 01 05 06 FE 07.
        int literal = 1;
        while (x + literal < width && literal < maxPacket
            && !(x + literal + 1 < width && row[x + literal] == row[x + literal + 1]))
            ++literal;
        *at++ = uint8_t(literal - 1);
        std::memcpy(at, row + x, size_t(literal));
        at += literal;
        x += literal;
    }
    return size_t(at - out);
}

// A literal cut short before a run costs two bytes for its one sample; nothing costs more.
size_t packedRowLimit(int width)
{
    return 2 * size_t(width);
}

// Length byte, name and zeros together fill a multiple of 4: a 5-letter name takes 6 bytes and
// gets 2 zeros, a 3-letter one gets none. The name must not exceed the 255 bytes its length byte
// can express, which isValid checks.
void appendPascalName(ByteBuffer *out, const std::string &name)
{
    out->appendU8(unsigned(name.size()));
    out->appendBytes(name);
    const int stored = 1 + int(name.size());
    out->appendZeros((4 - stored % 4) % 4);
}

void appendTaggedBlock(ByteBuffer *out, const std::string &key, const ByteBuffer &data)
{
    out->appendBytes(std::string("8BIM"));
    out->appendBytes(key);
    // The stored length leaves out the padding byte that follows a block of odd size.
    out->appendU32BE(uint32_t(data.size()));
    out->appendBytes(data.bytes());
    out->appendZeros(data.size() % 2);
}

}

PsdWriter::PsdWriter(int width, int height)
    : m_width(width)
    , m_height(height)
{
}

bool PsdWriter::isValid(const Layer &layer)
{
    // Widened before subtracting, so extreme coordinates cannot overflow an int. An empty layer
    // with no pixels passes.
    const long long w = (long long)layer.right - layer.left;
    const long long h = (long long)layer.bottom - layer.top;
    if (w < 0 || h < 0 || w > maxSide || h > maxSide)
        return false;
    if (layer.pixels.size() != size_t(w * h) || layer.name.size() > 255)
        return false;
    return (layer.channels == 3 || layer.channels == 4) && layer.opacity >= 0 && layer.opacity <= 255
        && layer.section >= 0 && layer.section <= 3;
}

bool PsdWriter::isValid() const
{
    // The layer count is stored as a signed 16-bit number whose sign carries meaning, hence the
    // limit of 32767.
    if (m_width < 1 || m_height < 1 || m_width > maxSide || m_height > maxSide || m_layers.size() > 32767)
        return false;
    for (const Layer &layer : m_layers) {
        if (!isValid(layer))
            return false;
    }
    return true;
}

std::vector<int> PsdWriter::channelIds(const Layer &layer)
{
    if (layer.channels == 4)
        return {-1, 0, 1, 2};
    return {0, 1, 2};
}

// One channel's stored data: the compression word, then the rows.
std::vector<uint8_t> PsdWriter::channelData(const Layer &layer, int id)
{
    const int width = layer.right - layer.left;
    const int height = layer.bottom - layer.top;
    const int shift = shiftOf(id);
    std::vector<uint8_t> samples(size_t(width) * height);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(layer.pixels[i] >> shift);
    ByteBuffer out;
    out.appendU16BE(layer.packBits ? 1 : 0);
    if (!layer.packBits) {
        out.appendBytes(samples);
        return out.bytes();
    }
    // Rows are packed back to back into a worst-case buffer first, because the table of their
    // lengths has to precede the packed data.
    std::vector<uint8_t> packed(packedRowLimit(width) * size_t(height));
    std::vector<unsigned> counts(static_cast<size_t>(height));
    size_t used = 0;
    for (int y = 0; y < height; ++y) {
        counts[size_t(y)] = unsigned(packBitsRow(samples.data() + size_t(y) * width, width, packed.data() + used));
        used += counts[size_t(y)];
    }
    packed.resize(used);
    for (unsigned count : counts)
        out.appendU16BE(count);
    out.appendBytes(packed);
    return out.bytes();
}

void PsdWriter::appendExtraData(ByteBuffer *out, const Layer &layer)
{
    ByteBuffer extra;
    extra.appendU32BE(0); // no layer mask
    extra.appendU32BE(0); // no blending ranges
    appendPascalName(&extra, layer.name);
    if (!layer.unicodeName.empty()) {
        ByteBuffer luni;
        luni.appendU32BE(uint32_t(layer.unicodeName.size()));
        // The cast to uint8_t keeps a negative char from spreading its sign into the high byte.
        for (char c : layer.unicodeName)
            luni.appendU16BE(uint8_t(c));
        appendTaggedBlock(&extra, "luni", luni);
    }
    if (layer.section != 0) {
        ByteBuffer lsct;
        lsct.appendU32BE(uint32_t(layer.section));
        appendTaggedBlock(&extra, "lsct", lsct);
    }
    out->appendU32BE(uint32_t(extra.size()));
    out->appendBytes(extra.bytes());
}

void PsdWriter::appendLayerInfo(ByteBuffer *out) const
{
    const int count = int(m_layers.size());
    // Two layers with the flag set give -2, stored as 0xFFFE.
    out->appendU16BE(unsigned(m_negativeCount ? -count : count) & 0xFFFF);
    // Channel data is held back because the format wants the layer records first; it has to follow
    // in the same layer and channel order.
    std::vector<std::vector<uint8_t>> data;
    for (const Layer &layer : m_layers) {
        out->appendU32BE(uint32_t(layer.top));
        out->appendU32BE(uint32_t(layer.left));
        out->appendU32BE(uint32_t(layer.bottom));
        out->appendU32BE(uint32_t(layer.right));
        const std::vector<int> ids = channelIds(layer);
        out->appendU16BE(unsigned(ids.size()));
        for (int id : ids) {
            data.push_back(channelData(layer, id));
            out->appendU16BE(unsigned(id) & 0xFFFF);
            // This length includes the 2-byte compression word at the front of the channel data.
            out->appendU32BE(uint32_t(data.back().size()));
        }
        out->appendBytes(std::string("8BIMnorm"));
        out->appendU8(unsigned(layer.opacity));
        out->appendU8(0);
        // Bit 1 of the flags byte marks the layer as hidden.
        out->appendU8(layer.hidden ? 2 : 0);
        out->appendU8(0);
        appendExtraData(out, layer);
    }
    for (const std::vector<uint8_t> &channel : data)
        out->appendBytes(channel);
}

// Visible layers blended normally, bottom layer first, over transparency.
std::vector<uint32_t> PsdWriter::composite() const
{
    std::vector<float> rgba(size_t(m_width) * m_height * 4, 0.0f);
    for (const Layer &layer : m_layers) {
        if (layer.hidden)
            continue;
        const int width = layer.right - layer.left;
        // Only the part of the layer that lies on the canvas.
        const int x0 = std::max(layer.left, 0), x1 = std::min(layer.right, m_width);
        const int y0 = std::max(layer.top, 0), y1 = std::min(layer.bottom, m_height);
        for (int y = y0; y < y1; ++y) {
            // Skips what lies above and left of the canvas: with left at -3, a row starts at its
            // fourth pixel.
            const uint32_t *source = layer.pixels.data() + size_t(y - layer.top) * width + (x0 - layer.left);
            float *d = &rgba[(size_t(y) * m_width + x0) * 4];
            for (int x = x0; x < x1; ++x, d += 4) {
                const uint32_t p = *source++;
                // Pixel alpha and layer opacity multiply: alpha 255 at opacity 51 gives 0.2.
                const float a = (layer.channels == 4 ? sample(p, -1) : 255) / 255.0f * layer.opacity / 255.0f;
                const float outA = a + d[3] * (1 - a);
                // Colours are kept unpremultiplied, so the weighted sum is divided by the new
                // alpha. The outA test avoids 0 / 0 where nothing has been drawn yet.
                for (int c = 0; c < 3 && outA > 0; ++c)
                    d[c] = (sample(p, c) * a + d[c] * d[3] * (1 - a)) / outA;
                // Stored last because the colour loop still needs the old alpha.
                d[3] = outA;
            }
        }
    }
    std::vector<uint32_t> merged(size_t(m_width) * m_height);
    for (size_t i = 0; i < merged.size(); ++i) {
        const float *s = &rgba[i * 4];
        // Without a transparency channel the merged image lies on white.
        const float a = mergedChannels() == 4 ? 1.0f : s[3];
        uint32_t word = mergedChannels() == 4 ? uint32_t(s[3] * 255 + 0.5f) << 24 : 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            // Black at alpha 0.5 gives 127.5 on white, and the 0.5 added below rounds it to 128.
            const float v = s[c] * a + 255 * (1 - a);
            word |= uint32_t(v + 0.5f) << (16 - 8 * c);
        }
        merged[i] = word;
    }
    return merged;
}

void PsdWriter::appendMergedImage(ByteBuffer *out) const
{
    const std::vector<uint32_t> merged = composite();
    // Compression 0: raw samples in whole planes, red, green and blue, then transparency if
    // present.
    out->appendU16BE(0);
    const int ids[] = {0, 1, 2, -1};
    for (int c = 0; c < mergedChannels(); ++c) {
        const int shift = shiftOf(ids[c]);
        // Fetched anew for each plane, since growing the buffer can move its storage.
        uint8_t *plane = out->grow(merged.size());
        for (size_t i = 0; i < merged.size(); ++i)
            plane[i] = uint8_t(merged[i] >> shift);
    }
}

bool PsdWriter::encode(std::vector<uint8_t> *out) const
{
    if (!isValid())
        return false;
    ByteBuffer file;
    file.appendBytes(std::string("8BPS"));
    file.appendU16BE(1);
    file.appendZeros(6);
    file.appendU16BE(unsigned(mergedChannels()));
    file.appendU32BE(uint32_t(m_height));
    file.appendU32BE(uint32_t(m_width));
    file.appendU16BE(8);
    file.appendU16BE(3); // RGB
    file.appendU32BE(0); // no colour mode data
    file.appendU32BE(0); // no image resources

    // Two nested lengths start as 0. The outer one covers the layer info, its length field and the
    // global mask field; the inner one covers the layer info alone.
    const int sectionStart = file.size();
    file.appendU32BE(0);
    const int layerInfoStart = file.size();
    file.appendU32BE(0);
    appendLayerInfo(&file);
    // Padding goes in before the inner length is taken, so that the length counts it and comes out
    // even.
    file.appendZeros((file.size() - layerInfoStart) % 2);
    file.putU32BE(layerInfoStart, uint32_t(file.size() - layerInfoStart - 4));
    file.appendU32BE(0); // no global layer mask
    file.putU32BE(sectionStart, uint32_t(file.size() - sectionStart - 4));

    appendMergedImage(&file);
    *out = file.bytes();
    return true;
}

bool PsdWriter::save(const std::string &path) const
{
    std::vector<uint8_t> bytes;
    return encode(&bytes) && saveBytes(bytes, path);
}
