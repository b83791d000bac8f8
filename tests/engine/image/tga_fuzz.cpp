// Feeds arbitrary bytes to the TGA reader through a real file, and puts small
// results through the image operations.
#include "ImageFixtures.h"

#include "engine/image/Image.h"

#include <cstdio>

static std::string stem;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The reader's one-line diagnostics would drown the fuzzer's own report.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    stem = tempStem("fuzzed");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeTempFile("fuzzed.tga", std::vector<uint8_t>(data, data + size));
    Image image(stem.c_str());
    if (image.width() * image.height() > 4096)
        return 0;
    Image scaled(image.width() / 2 + 1, image.height() + 1);
    scaled.scaleFrom(image);
    scaled.copyFrom(-1, 1, image, 2);
    scaled.minimumWith(image);
    image.toNormalMap(int(size % 3));
    image.sample(0.5f, 2.0f);
    return 0;
}
