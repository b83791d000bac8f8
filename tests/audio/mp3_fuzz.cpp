// Arbitrary bytes as a music file in memory: its tag, then every frame decoded.
#include "audio/Mp3Decoder.h"
#include "audio/TrackInfo.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Keeps the reads of every value.
volatile long sink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact copy, so that reading one byte past the input is caught.
    std::vector<char> bytes(data, data + size);
    const char *begin = bytes.empty() ? nullptr : bytes.data();
    TrackInfo info;
    info.readTag(begin, int(size));
    const char *fields[] = {info.artist.data(), info.title.data(), info.album.data()};
    size_t length = 0;
    for (const char *field : fields)
        length += field ? std::strlen(field) : 0;

    Mp3Decoder decoder;
    if (!decoder.open(begin, int(size)))
        return 0;
    int16_t *frame = nullptr;
    long sum = long(length);
    for (int n; (n = decoder.decodeFrame(frame)) > 0;) {
        for (int i = 0; i < n; ++i)
            sum += frame[i];
    }
    sink = sum;
    return 0;
}
