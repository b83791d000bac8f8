// The small test arena (floor, blocks and a stone with their shadow atlas, blob
// shadow, environment sphere, rippling and additive quads) drawn through the
// scene graph at 1024 x 576; the target is 60 frames per second or more under
// llvmpipe, whose threads LP_NUM_THREADS picks (all cores by default).
#include "GLTestWindow.h"
#include "MiniArena.h"

#include "engine/render/GLDevice.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <thread>

namespace {

void BM_MiniArenaFrame(benchmark::State &state)
{
    MiniArena arena;
    if (!arena.build()) {
        state.SkipWithError("the arena does not load");
        return;
    }
    GLTestWindow window(1024, 576);
    std::unique_ptr<SceneDrawable> drawable;
    window.setOnInitialize([&] { drawable = std::make_unique<SceneDrawable>(window.device(), &arena.graph()); });
    if (!window.open()) {
        state.SkipWithError("no GL window");
        return;
    }
    // The first frame creates the programs, buffers and textures.
    window.frame();
    float clock = 0;
    for (auto _ : state) {
        clock += 0.016f;
        window.setClock(clock);
        benchmark::DoNotOptimize(window.frame());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    window.makeCurrent();
    drawable.reset();
    window.doneCurrent();
}
BENCHMARK(BM_MiniArenaFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
