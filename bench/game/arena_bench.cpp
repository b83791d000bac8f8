// The arena under llvmpipe (LP_NUM_THREADS picks its threads, all cores by
// default), with the build's textures and figures: frames per second at
// 1024 x 576 of the castle on a 25 x 21 field with its blocks and stones and ten
// figures walking, painted by the game scene as the game window paints it
// (target 60 or more); and the time from the scene's loadLevel of the castle to
// its levelLoaded, the loader building on the window's shared context (target
// 500 ms or less); and the resident set after the first and after the
// twentieth load of the castle with figures shown (target: no growth beyond
// the allocator's noise).
#include "ArenaFixture.h"
#include "ArenaWindow.h"

#include "engine/render/GLDevice.h"
#include "game/GameDrawable.h"
#include "game/levels/Level.h"
#include "game/levels/LevelLoadingThread.h"
#include "server/world/BlockMapItem.h"
#include "server/world/StoneMapItem.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <GL/gl.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 1024;
constexpr int Height = 576;
constexpr int Columns = 25;
constexpr int Rows = 21;
constexpr int Figures = 10;
constexpr int Frames = 300;
// Frame units per frame at 60 frames/s.
constexpr float Step = 62.5f / 60.0f;

// Blocks on every odd cell, stones on every third free cell away from the rows
// the figures walk.
std::vector<std::unique_ptr<MapItem>> field()
{
    std::vector<std::unique_ptr<MapItem>> items;
    for (int y = 0; y < Rows; ++y) {
        for (int x = 0; x < Columns; ++x) {
            if (x % 2 == 1 && y % 2 == 1)
                items.push_back(std::make_unique<BlockMapItem>(0, x, y));
            else if (y % 4 != 0 && (x + 3 * y) % 3 == 0)
                items.push_back(std::make_unique<StoneMapItem>(0, x, y));
        }
    }
    return items;
}

// Figure i walks to and fro along row 0, 4, 8, ... at a walking speed.
void walk(GameDrawable &scene, float t)
{
    for (int i = 0; i < Figures; ++i) {
        const float phase = t * 0.02f + float(i) * 0.7f;
        const float x = 12.5f + 11.0f * std::sin(phase);
        const float y = float((i % 6) * 4) + 0.5f;
        const float heading = std::cos(phase) > 0 ? 0.0f : 3.14159265f;
        scene.setPlayerPosition(i + 1, x, y, heading);
        scene.setPlayerSpeed(i + 1, 0.08f, 0.0f, 0.0f);
    }
}

// The arena's scene on a window of the benchmark's size, or null (and the
// benchmark skipped) without a GL window.
std::unique_ptr<ArenaFixture> openArena(benchmark::State &state, ArenaWindow &window)
{
    if (!window.open()) {
        state.SkipWithError("no GL window");
        return nullptr;
    }
    addShaderSearchPath();
    auto fixture = std::make_unique<ArenaFixture>("", FUSELING_DATA_DIR);
    window.makeCurrent();
    fixture->scene().initialize();
    window.doneCurrent();
    return fixture;
}

void addFigures(GameDrawable &scene)
{
    for (int i = 0; i < Figures; ++i)
        scene.addPlayer(i + 1, QString("figure %1").arg(i + 1), Constants::Color(i + 1));
}

void BM_ArenaFrame(benchmark::State &state)
{
    ArenaWindow window(Width, Height);
    const std::unique_ptr<ArenaFixture> fixture = openArena(state, window);
    if (!fixture)
        return;
    GameDrawable &scene = fixture->scene();
    if (!fixture->loaded() || !fixture->loadLevel("level-castle")) {
        state.SkipWithError("the castle did not load");
        return;
    }
    scene.setPlayfieldSize(Columns, Rows);
    scene.setPlayfieldScale(float(Columns) / 13.0f, float(Rows) / 11.0f);
    const std::vector<std::unique_ptr<MapItem>> items = field();
    for (const auto &item : items)
        scene.createMapItem(item.get());
    scene.setVisible(true);
    addFigures(scene);

    // makeCurrent binds the window's own frame buffer.
    window.makeCurrent();
    // Past the intro: the camera rides its rails.
    float seconds = 10.0f;
    int frames = 0;
    double elapsed = 0;
    for (auto _ : state) {
        for (int i = 0; i < Frames; ++i, seconds += Step / 62.5f) {
            QElapsedTimer timer;
            timer.start();
            walk(scene, seconds * 62.5f);
            glViewport(0, 0, Width, Height);
            window.device()->clear();
            window.advanceFrame(seconds);
            window.paintDrawables();
            glFinish();
            elapsed += double(timer.nsecsElapsed()) / 1e9;
            ++frames;
        }
    }
    state.counters["frames/s"] = double(frames) / elapsed;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    for (const auto &item : items)
        scene.removeMapItem(item.get());
    window.doneCurrent();
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CastleLoadLevelToLevelLoaded(benchmark::State &state)
{
    ArenaWindow window(Width, Height);
    if (!window.open()) {
        state.SkipWithError("no GL window");
        return;
    }
    addShaderSearchPath();
    ArenaFixture fixture("", FUSELING_DATA_DIR);
    for (auto _ : state) {
        // The last loader leaves before the next load starts, or that one waits for it.
        state.PauseTiming();
        while (LevelLoadingThread::loaderCount() > 0) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        state.ResumeTiming();
        if (!fixture.loadLevel("level-castle")) {
            state.SkipWithError("the castle did not load");
            return;
        }
    }
    state.counters["cores"] = double(std::thread::hardware_concurrency());
}
BENCHMARK(BM_CastleLoadLevelToLevelLoaded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The resident set in MiB, from the kernel's page counts.
double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_ResidentSetOverLevelLoads(benchmark::State &state)
{
    ArenaWindow window(Width, Height);
    const std::unique_ptr<ArenaFixture> fixture = openArena(state, window);
    if (!fixture)
        return;
    GameDrawable &scene = fixture->scene();
    float seconds = 1.0f;
    double first = 0, last = 0;
    for (auto _ : state) {
        for (int load = 1; load <= 20; ++load) {
            if (!fixture->loadLevel("level-castle")) {
                state.SkipWithError("the castle did not load");
                return;
            }
            scene.setVisible(true);
            addFigures(scene);
            for (int frame = 0; frame < 5; ++frame, seconds += Step / 62.5f) {
                walk(scene, seconds * 62.5f);
                fixture->setClock(seconds);
                window.setClock(seconds);
                window.frame();
            }
            if (load == 1)
                first = residentMiB();
        }
        last = residentMiB();
    }
    state.counters["RSS after 1 load (MiB)"] = first;
    state.counters["RSS after 20 loads (MiB)"] = last;
}
BENCHMARK(BM_ResidentSetOverLevelLoads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
