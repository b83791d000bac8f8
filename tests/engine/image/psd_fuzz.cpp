// Feeds arbitrary bytes to the layered PSD reader through a real file.
#include "ImageFixtures.h"

#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"

#include <cstdio>

static std::string path;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The reader's one-line diagnostics would drown the fuzzer's own report.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    // Every input is written to this one path, each replacing the last.
    path = tempStem("fuzzed.psd");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeTempFile("fuzzed.psd", std::vector<uint8_t>(data, data + size));
    PSD psd;
    // A refused input is an ordinary result; only a crash or a trap counts as a finding.
    if (!psd.load(path.c_str()))
        return 0;
    unsigned sum = 0;
    for (int i = 0; i < psd.layerCount(); ++i) {
        const PSDLayerRecord *layer = psd.layer(i);
        const Image *image = layer->image();
        const bool hasArea = layer->width() > 0 && layer->height() > 0;
        if (hasArea && (image->width() != layer->width() || image->height() != layer->height()))
            __builtin_trap();
        // Reading the last pixel of every row reaches the far edge of the buffer, where one that
        // is too small would show.
        for (int y = 0; y < image->height(); ++y)
            sum += image->scanline(y)[image->width() - 1];
        // Names may repeat, so the lookup need not return this very layer, but it must find one.
        if (psd.findLayer(layer->name()) == nullptr)
            __builtin_trap();
    }
    // Uses the sum, so the reads above have a purpose, yet returns 0 whatever it holds.
    return int(sum & 0);
}
