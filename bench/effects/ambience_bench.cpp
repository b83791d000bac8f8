// The frame time the level ambience, the lens flare and the main-menu logo add
// at 1024 x 576: the castle's snow (every flake falling) with its flare, the
// space level's sky and planet, and the logo with its bomb, words and sparks,
// each against the same frame without them. Each benchmark reports the median
// of 600 frames; the targets under llvmpipe are 1.5 ms for snow and flare, 2 ms
// for sky and planet and 6 ms for the logo.
#include "GLTestWindow.h"

#include "engine/core/FileStream.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "game/effects/EarthPlanet.h"
#include "game/effects/GameLogoDrawable.h"
#include "game/effects/LensFlareFactory.h"
#include "game/effects/SnowParticles.h"
#include "game/effects/Starfield.h"
#include "server/common/Random.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>

#include <GL/gl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Times 600 frames of one of four scenes and reports the median. Each benchmark passes its Scene
// to run, which opens a GL window, builds only the effects of that scene and stores their drawing
// as the frame function. The loop calls it with t growing by 1 per frame. Every scene begins with
// arenaView, so the Bare result can be subtracted from the others to get what the effects add.
constexpr int Width = 1024;
constexpr int Height = 576;
constexpr int Frames = 600;

class BenchWindow : public GLTestWindow
{
public:
    BenchWindow()
        : GLTestWindow(Width, Height)
    {
    }
    FrameBuffer *frameBuffer(int index) override
    {
        // Null for other indices, and also for 0 to 2 until run has made the buffers.
        return index >= 0 && index < 3 ? buffers[index].get() : nullptr;
    }
    std::unique_ptr<FrameBuffer> buffers[3];
};

// The arena's camera: from the south, above the field.
void arenaView()
{
    glViewport(0, 0, Width, Height);
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // The camera goes into the projection matrix, so the modelview matrix stays the identity and
    // effects can place themselves in field coordinates. Both are loaded afresh, so nothing a
    // scene left in them reaches the next frame.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.5, 0.5, -0.28, 0.28, 1, 100);
    glRotatef(-53, 1, 0, 0);
    glTranslatef(-6.5f, 16.0f, -14.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Sorts its own copy. 600 values give index 300, the upper of the two middle ones; an empty list
// is not allowed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

enum Scene { Bare, Castle, Space, Logo };

void run(benchmark::State &state, Scene scene)
{
    // The search paths are relative, so the working directory has to be the source tree before the
    // effects load their files. It is put back at the end.
    const QString before = QDir::currentPath();
    QDir::setCurrent(FUSELING_SOURCE_DIR);
    FileStream::addSearchPath("data");
    FileStream::addSearchPath("data/shaders");
    FileStream::addSearchPath("data/level-space");
    // A fixed seed gives the random parts of the effects the same course in each run.
    Random::fixSeed(29);
    BenchWindow window;
    if (!window.open()) {
        state.SkipWithError("no GL window");
        return;
    }
    window.makeCurrent();
    for (auto &buffer : window.buffers)
        buffer = std::make_unique<FrameBuffer>(Width, Height, 1, 0);
    // The frame lambdas capture these by reference. They are declared after the window, so any
    // still alive at the end are destroyed before it.
    std::unique_ptr<SnowParticles> snow;
    std::unique_ptr<LensFlareFactory> flares;
    std::unique_ptr<Starfield> sky;
    std::unique_ptr<EarthPlanet> planet;
    std::unique_ptr<GameLogoDrawable> logo;
    // The Bare scene keeps this function; the branches below replace it.
    std::function<void(float)> frame = [](float) { arenaView(); };
    if (scene == Castle) {
        snow = std::make_unique<SnowParticles>();
        for (int i = 0; i < SnowParticles::Count; ++i)
            snow->flake(i).visible = true;
        flares = std::make_unique<LensFlareFactory>();
        flares->initialize();
        flares->selectFlare("castle");
        frame = [&](float t) {
            arenaView();
            snow->update(1.0f, 6000 + qint64(t * 16));
            // The push and pop confine the snow's offset and scale, so that the flare is drawn
            // without them.
            glPushMatrix();
            glTranslatef(-8, -17, 0);
            glScalef(15, 15, 15);
            snow->render();
            glPopMatrix();
            flares->render();
        };
    } else if (scene == Space) {
        sky = std::make_unique<Starfield>();
        planet = std::make_unique<EarthPlanet>();
        frame = [&](float t) {
            arenaView();
            // 62.5 frames make one unit of window time: t = 125 sets it to 2.
            window.setTime(t / 62.5f);
            glDepthMask(GL_FALSE);
            glDisable(GL_DEPTH_TEST);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            sky->draw();
            glMatrixMode(GL_PROJECTION);
            // glFrustum multiplies the current matrix, here the identity loaded before the sky, so
            // sky->draw() must leave the projection as it was. The ratio 0.05 to 0.028125 is 16 to
            // 9, that of the window.
            glFrustum(-0.05, 0.05, -0.028125, 0.028125, 0.1, 10);
            glTranslatef(0.15f, -0.45f, -2.0f);
            glMatrixMode(GL_MODELVIEW);
            glRotatef(t * 0.01f, 0, 1, 0);
            glRotatef(20, 1, 0, 0);
            // The negated translation from above, which is where the eye lies relative to the
            // planet. Change both together.
            planet->draw(Vector(-0.15f, 0.45f, 2.0f));
            // glClear leaves the depth buffer alone while depth writes are off, so they must be on
            // again before the next frame's arenaView.
            glDepthMask(GL_TRUE);
            glEnable(GL_DEPTH_TEST);
            glLoadIdentity();
        };
    } else if (scene == Logo) {
        logo = std::make_unique<GameLogoDrawable>(window.device(), true);
        logo->initialize();
        frame = [&](float t) {
            arenaView();
            window.setTime(t / 62.5f);
            logo->animate(t);
            // What the game's device clears with.
            glClearColor(0, 0, 0, 0);
            logo->paint();
        };
    }
    std::vector<double> times;
    float t = 0;
    // Each iteration is a whole series of frames. t runs on across iterations while times starts
    // empty, so the median covers the last series only.
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < Frames; ++i, t += 1.0f) {
            QElapsedTimer timer;
            timer.start();
            frame(t);
            // Waits until the frame is really drawn; without it the timer would stop once the
            // commands were handed over.
            glFinish();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["median ms"] = median(times);
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    // Released while the GL context is still current, which deleting GL objects requires.
    logo.reset();
    planet.reset();
    window.doneCurrent();
    FileStream::removeSearchPath("data/level-space");
    QDir::setCurrent(before);
}

void BM_FrameWithoutAmbience(benchmark::State &state)
{
    run(state, Bare);
}
// One iteration is enough because run takes its own 600 samples. Wall time is used since llvmpipe
// draws in threads of its own, which the CPU time of this thread would miss.
BENCHMARK(BM_FrameWithoutAmbience)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CastleSnowAndFlare(benchmark::State &state)
{
    run(state, Castle);
}
BENCHMARK(BM_CastleSnowAndFlare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SpaceSkyAndPlanet(benchmark::State &state)
{
    run(state, Space);
}
BENCHMARK(BM_SpaceSkyAndPlanet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_MenuLogo(benchmark::State &state)
{
    run(state, Logo);
}
BENCHMARK(BM_MenuLogo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
