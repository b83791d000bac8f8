// Walks arbitrary bytes as a chunk file, through a real file on disk so that the
// buffered file stream is part of what is fuzzed.
#include "SampleFile.h"
#include "SearchPathGuard.h"

#include "engine/core/FileStream.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

namespace {
QTemporaryDir *scratch = nullptr;
QByteArray scratchPath;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The readers' diagnostics ("break!", "bad count") would flood the log.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    scratch = new QTemporaryDir(QDir::tempPath() + "/chunk_fuzz-XXXXXX");
    scratchPath = scratch->filePath("input.bin").toLocal8Bit();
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
    SampleFile loaded;
    SampleFile::readChunks(&stream, loaded);
    return 0;
}
