// Reads arbitrary bytes as an effect file, through a real file on disk so that
// the buffered file stream is part of what is fuzzed.
#include "audio/AudioSample.h"
#include "audio/SoundEffect.h"

#include "engine/core/FileStream.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

namespace {
// Keeps the reads of every value.
volatile long sink = 0;
QTemporaryDir *scratch = nullptr;
QByteArray scratchPath;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    scratch = new QTemporaryDir(QDir::tempPath() + "/wav_fuzz-XXXXXX");
    scratchPath = scratch->filePath("input.wav").toLocal8Bit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(scratchPath.constData(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    FileStream stream;
    if (!stream.open(String(scratchPath.constData())))
        return 0;
    SoundEffect effect;
    if (!effect.loadWav(&stream))
        return 0;
    // Every frame and the guard after it must be there to read.
    long sum = 0;
    for (int c = 0; c < effect.sampleCount(); ++c) {
        const AudioSample *sample = effect.sample(c);
        for (int i = 0; i <= sample->length; ++i)
            sum += sample->data[i];
    }
    sink = sum;
    return 0;
}
