// The scene and image readers make many small typed reads; they should cost a
// copy out of the file stream's buffer each, not a runtime library call.
#include "engine/core/FileStream.h"
#include "engine/core/List.h"
#include "engine/core/Vector.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int FileInts = 1 << 20;

struct ScratchFile
{
    ScratchFile()
    {
        path = dir.filePath("ints.bin").toLocal8Bit();
        std::vector<int> ints(FileInts);
        // A list of vectors as the scene files hold them: count, then 3 floats each.
        ints[0] = (FileInts - 1) / 3;
        for (int i = 1; i < FileInts; ++i)
            ints[i] = i;
        FILE *file = std::fopen(path.constData(), "wb");
        std::fwrite(ints.data(), sizeof(int), ints.size(), file);
        std::fclose(file);
    }

    QTemporaryDir dir;
    QByteArray path;
};

ScratchFile &scratch()
{
    static ScratchFile file;
    return file;
}

// The floor for reading the file's bytes: one memcpy of all of them, the
// best of several, in nanoseconds.
double memcpyNanoseconds()
{
    static const double best = [] {
        std::vector<char> from(size_t(FileInts) * 4, 1);
        std::vector<char> to(from.size());
        double fastest = 1e18;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer clock;
            clock.start();
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
            fastest = std::min(fastest, double(clock.nsecsElapsed()));
        }
        return fastest;
    }();
    return best;
}

// Prints how many memcpys of the same bytes one iteration costs.
void reportRatio(benchmark::State &state, const QElapsedTimer &loop)
{
    const double perIteration = double(loop.nsecsElapsed()) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["x_memcpy"] = perIteration / memcpyNanoseconds();
}

void BM_MemcpyBaseline(benchmark::State &state)
{
    std::vector<char> from(size_t(FileInts) * 4, 1);
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(FileInts) * 4);
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

void BM_ReadInts(benchmark::State &state)
{
    const String path(scratch().path.constData());
    QElapsedTimer loop;
    loop.start();
    for (auto _ : state) {
        FileStream stream;
        stream.open(path);
        int sum = 0;
        for (int i = 0; i < FileInts; ++i)
            sum += stream.readInt();
        benchmark::DoNotOptimize(sum);
    }
    reportRatio(state, loop);
    state.SetBytesProcessed(state.iterations() * int64_t(FileInts) * 4);
}
BENCHMARK(BM_ReadInts)->Unit(benchmark::kMillisecond);

void BM_ReadVectorList(benchmark::State &state)
{
    const String path(scratch().path.constData());
    QElapsedTimer loop;
    loop.start();
    for (auto _ : state) {
        FileStream stream;
        stream.open(path);
        List<Vector> list;
        list.read(&stream);
        benchmark::DoNotOptimize(list.data());
    }
    reportRatio(state, loop);
    state.SetBytesProcessed(state.iterations() * int64_t(FileInts) * 4);
}
BENCHMARK(BM_ReadVectorList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
