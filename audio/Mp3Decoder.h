#pragma once

#include "audio/TrackInfo.h"

#include <cstddef>
#include <cstdint>

struct mpg123_handle_struct;

// MPEG audio decoding on libmpg123, reading a whole file held in memory in
// place. Output is 16-bit, interleaved by channel.
class Mp3Decoder
{
public:
    // What decodeFrame gives when the output format changes within a stream.
    static constexpr int FormatChanged = -3;

    Mp3Decoder();
    ~Mp3Decoder();

    Mp3Decoder(const Mp3Decoder &) = delete;
    Mp3Decoder &operator=(const Mp3Decoder &) = delete;

    // Opens the data, which must stay alive while it is decoded, and reads its
    // tag. On failure the stream open before stays open and decodes on.
    bool open(const char *data, int size);
    void close();

    int sampleRate() const;
    int channels() const;
    // The int16 values of the next frame, pointed to by out until the next call;
    // 0 or less only at the end of the data or on an error.
    int decodeFrame(int16_t *&out);

    const TrackInfo &trackInfo() const;

private:
    struct Source;

    static long read(void *source, void *buffer, size_t bytes);
    static long seek(void *source, long offset, int whence);
    void closeHandle();

    mpg123_handle_struct *m_handle;
    Source *m_source;
    int m_rate;
    int m_channels;
    TrackInfo m_info;
};
