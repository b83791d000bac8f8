// Laying out one 64-character line with the "default" font (target: at least
// 20 M glyphs per second).
#include "RecordingDevice.h"

#include "engine/render/BitmapFont.h"

#include <benchmark/benchmark.h>

namespace {

void layoutLine(benchmark::State &state)
{
    RecordingDevice device;
    BitmapFont font(FONT_ATLAS_STEM, glyphTable, 2.1f, 3.0f, 32.0f, 0, 0, 0, 0, 0.1f, 0.05f, -0.025f);
    const char line[] = "PLAYER 1: 0! THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, 12345.";
    static_assert(sizeof(line) == 65, "a line of 64 characters");
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.layout(0.4f, line, 100.0f, 200.0f, -1.0f, -1.0f));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64);
}

}

BENCHMARK(layoutLine);
BENCHMARK_MAIN();
