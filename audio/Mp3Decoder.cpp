/*
 * Decodes an MP3 held in memory through mpg123, which pulls its bytes by the read and seek
 * callbacks. open() reads the tag, limits the output to 16-bit mono or stereo and decodes until
 * the format is known; decodeFrame() then hands out one block per call. The data is not copied, so
 * it must outlive the open handle.
 */
#include "audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// The format is known once the first frame header was parsed; that takes a few
// calls at most on a real file.
constexpr int FormatAttempts = 9;
}

struct Mp3Decoder::Source
{
    const char *data;
    long size;
    long at;
};

Mp3Decoder::Mp3Decoder()
    : m_handle(nullptr)
    , m_source(nullptr)
    , m_rate(0)
    , m_channels(0)
{
}

Mp3Decoder::~Mp3Decoder()
{
    closeHandle();
}

bool Mp3Decoder::open(const char *data, int size)
{
    m_info.clear();
    if (!data || size <= 0)
        return false;
    m_info.readTag(data, size);

    int error = MPG123_OK;
    mpg123_handle *handle = mpg123_new(nullptr, &error);
    if (!handle)
        return false;
    Source *source = new Source{data, size, 0};
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Clears the default formats so that only signed 16-bit output remains; decodeFrame() relies
    // on this when it casts the bytes.
    mpg123_format_none(handle);
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    bool known = mpg123_replace_reader_handle(handle, &Mp3Decoder::read, &Mp3Decoder::seek, nullptr) == MPG123_OK
        && mpg123_open_handle(handle, source) == MPG123_OK;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // If no attempt reports a format, the rate stays 0 and the check below rejects the data.
    for (int attempt = 0; known && attempt < FormatAttempts; ++attempt) {
        unsigned char *audio = nullptr;
        size_t bytes = 0;
        off_t frame = 0;
        const int result = mpg123_decode_frame(handle, &frame, &audio, &bytes);
        if (result == MPG123_NEW_FORMAT) {
            known = mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK;
            break;
        }
        if (result != MPG123_OK)
            known = false;
    }
    if (!known || rate <= 0 || (channels != 1 && channels != 2)) {
        mpg123_delete(handle);
        delete source;
        return false;
    }

    // The previous track is released only once the new one has opened. This must precede the
    // assignments, as it also zeroes the rate and channel count.
    closeHandle();
    m_handle = handle;
    m_source = source;
    m_rate = int(rate);
    m_channels = channels;
    return true;
}

void Mp3Decoder::close()
{
    closeHandle();
    m_info.clear();
}

int Mp3Decoder::sampleRate() const
{
    return m_rate;
}

int Mp3Decoder::channels() const
{
    return m_channels;
}

// Returns the number of samples over both channels: 4608 bytes give 2304. The output points into
// mpg123's own buffer and holds only until the next decode call.
int Mp3Decoder::decodeFrame(int16_t *&out)
{
    if (!m_handle)
        return 0;
    for (;;) {
        unsigned char *audio = nullptr;
        size_t bytes = 0;
        off_t frame = 0;
        const int result = mpg123_decode_frame(m_handle, &frame, &audio, &bytes);
        if (result == MPG123_NEW_FORMAT)
            return FormatChanged;
        // Positive error codes become 0 so that they cannot pass for a sample count; the end of
        // the track is already negative.
        if (result != MPG123_OK)
            return std::min(result, 0);
        // Gapless trimming can empty a whole frame at the start or the end.
        if (bytes == 0)
            continue;
        out = reinterpret_cast<int16_t *>(audio);
        return int(bytes / sizeof(int16_t));
    }
}

const TrackInfo &Mp3Decoder::trackInfo() const
{
    return m_info;
}

long Mp3Decoder::read(void *source, void *buffer, size_t bytes)
{
    Source *s = static_cast<Source *>(source);
    // At the end this is 0, which mpg123 takes as end of file. seek() keeps the position within
    // the data, so it is not negative.
    const long n = std::min(long(bytes), s->size - s->at);
    std::memcpy(buffer, s->data + s->at, size_t(n));
    s->at += n;
    return n;
}

long Mp3Decoder::seek(void *source, long offset, int whence)
{
    Source *s = static_cast<Source *>(source);
    long base = 0;
    if (whence == SEEK_CUR)
        base = s->at;
    else if (whence == SEEK_END)
        base = s->size;
    else if (whence != SEEK_SET)
        return -1;
    const long to = base + offset;
    if (to < 0 || to > s->size)
        return -1;
    s->at = to;
    return to;
}

void Mp3Decoder::closeHandle()
{
    // The handle goes first because it still refers to the source. No cleanup callback was
    // registered, so the source is deleted here.
    if (m_handle)
        mpg123_delete(m_handle);
    m_handle = nullptr;
    delete m_source;
    m_source = nullptr;
    m_rate = 0;
    m_channels = 0;
}
