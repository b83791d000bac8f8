// The small test arena (floor, blocks and a stone with their shadow atlas, blob
// shadow, environment sphere, rippling and additive quads) drawn through the
// scene graph at 1024 x 576, alone and with ten walking figures; the target is
// 60 frames per second or more under llvmpipe, whose threads LP_NUM_THREADS
// picks (all cores by default).
#include "FigureCast.h"
#include "GLTestWindow.h"
#include "MiniArena.h"

#include "engine/materials/PlayerMaterial.h"
#include "engine/render/GLDevice.h"
#include "engine/scene/Mesh.h"

#include <benchmark/benchmark.h>


#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

// state.range(0) figures walk across the field, each at its own point of the cycle.
void BM_MiniArenaFrame(benchmark::State &state)
{
    MiniArena arena;
    if (!arena.build()) {
        state.SkipWithError("the arena does not load");
        return;
    }
    PlayerMaterialBase::releaseClusters();
    FigureCast cast;
    std::vector<Mesh *> figures;
    if (state.range(0) > 0) {
        if (!cast.loaded()) {
            state.SkipWithError("the figure's animation files do not load");
            return;
        }
        auto *colour = new PlayerMaterial(&arena.graph(), "player_3", "diffuse_level", "specular_level", "player-ao");
        for (int i = 0; i < state.range(0); ++i)
            figures.push_back(cast.place(&arena.graph(), colour, MiniArena::cellX(float(i % 9)),
                                         MiniArena::cellY(float(i / 9 * 2 + 2)), float(i) * 0.6f));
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
        // A walking figure's clock runs 105 units per frame unit.
        for (size_t i = 0; i < figures.size(); ++i)
            cast.walk(figures[i], std::fmod(clock * 62.5f * 105.0f + float(i) * 400.0f, 4000.0f));
        window.setClock(clock);
        benchmark::DoNotOptimize(window.frame());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["figures"] = double(figures.size());
    window.makeCurrent();
    drawable.reset();
    window.doneCurrent();
    PlayerMaterialBase::releaseClusters();
}
BENCHMARK(BM_MiniArenaFrame)->ArgName("figures")->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
