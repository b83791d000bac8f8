// The frame time the arena effects add at 1024 x 576: a scripted scene with ten
// burning fuses, five detonations, four reveal beams, two star-taler bursts, a
// ribbon, a death cloud and a halo, against the same frame without them. Each
// benchmark reports the median of its frames; the target is 4 ms or less
// added under llvmpipe (LP_NUM_THREADS picks its threads, all cores by default).
#include "FigureWindow.h"

#include "engine/core/FileStream.h"
#include "engine/render/FrameBuffer.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/effects/DeathParticles.h"
#include "game/effects/DetonationManager.h"
#include "game/effects/ExtraReveal.h"
#include "game/effects/FuseParticle.h"
#include "game/effects/FuseParticleEmitter.h"
#include "game/effects/InvincibilityEffect.h"
#include "game/effects/RibbonAnimationFactory.h"
#include "game/effects/StarTalersFactory.h"
#include "server/common/Random.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Times 600 frames of a scripted arena scene, or of the bare cleared view, and reports the median.
// Script owns the effects; its frame first advances them, then starts new ones where too few are
// left, and only then clears the view and draws, so that the load stays about even over the run.
// Without effects, run calls the static Script::view alone, which gives both benchmarks the same
// base. A Script needs a current GL context for its whole life.
constexpr int Width = 1024;
constexpr int Height = 576;
constexpr int Frames = 600;
constexpr float Step = 1.0f; // frame units per frame

// Every effect of the script, kept running: finished ones are started again.
class Script
{
public:
    explicit Script(FigureWindow &window)
    {
        // The buffer belongs to the window, not to the script, and therefore stays after the
        // script is gone.
        window.figure = std::make_unique<FrameBuffer>(Width, Height, 0, FrameBufferDepthTexture);
        detonations.initialize();
        // FuseParticle works through static calls, so its state is shared by the whole process. It
        // is cleared here and again in the destructor to keep one script's particles out of the
        // next.
        FuseParticle::clear();
        FuseParticle::initialize();
        ExtraReveal::initialize();
        ribbons.initialize();
        talers.initialize();
        deaths = std::make_unique<DeathParticles>();
        halo = std::make_unique<InvincibilityEffect>();
        figure = new SquareFigure(&scene, 1.0f, 0.3f, 0.2f);
        mesh = new Mesh(nullptr);
        Matrix place;
        // x = 6.5 puts the figure in the middle of the picture, as view() shifts the scene by
        // -6.5.
        place.makeTranslation(6.5f, -5.5f, 0);
        mesh->setTransformation(place);
        mesh->addGeometry(new Geometry(mesh));
        figure->addMesh(mesh);
        figure->bind();
        for (int i = 0; i < 10; ++i)
            emitters.push_back(std::make_unique<FuseParticleEmitter>(Vector(1.5f + i, -2.5f, 0.5f)));
        // Comes last, when the figure has its mesh and is bound.
        halo->start(figure);
    }
    ~Script()
    {
        // The emitters go before the shared particles are cleared, and the mesh goes last, after
        // the cloud and the halo that were given the figure holding it.
        emitters.clear();
        FuseParticle::clear();
        deaths.reset();
        halo.reset();
        delete mesh;
    }

    void frame(float t)
    {
        detonations.update(t / 62.5f);
        // Refills what update has dropped. Each new detonation takes its column from the current
        // count: 2, 4, 6, 8 and 10 on the first frame, 10 again when one of five is gone. The loop
        // ends only because every call raises the count.
        while (detonations.detonations().count() < 5) {
            const int n = detonations.detonations().count();
            detonations.addDetonation(2 + 2 * n, 8, 1, 1, 2, 2);
        }
        while (reveals.size() < 4) {
            auto reveal = std::make_unique<ExtraReveal>();
            // Columns 2, 5, 8 and 11 for the first four; a beam that replaces a single finished
            // one stands at 11.
            reveal->setCell(2 + 3 * int(reveals.size()), 1);
            reveals.push_back(std::move(reveal));
        }
        if (ribbons.ribbons().isEmpty())
            ribbons.addRibbon(10, 3);
        while (talers.bursts().size() < 2)
            talers.addBurst(3 + 5 * float(talers.bursts().size()), 9, Constants::ExtraFlame);
        FuseParticle::update(Step);
        deaths->update(Step);
        halo->update(Step);

        view();
        figure->draw();
        // A new cloud is spawned as soon as the last one is gone, and before deaths->render(), so
        // it shows in the same frame.
        if (deaths->systems().count() == 0)
            deaths->spawn(figure);
        detonations.render();
        deaths->render();
        halo->render();
        for (auto it = reveals.begin(); it != reveals.end();) {
            if ((*it)->isFinished()) {
                // erase returns the next element, so the loop must not step on as well. The gap is
                // filled at the start of the next frame, and this one shows a beam less.
                it = reveals.erase(it);
                continue;
            }
            (*it)->render(Step);
            ++it;
        }
        // Ribbons, star talers and reveal beams have no update call of their own here; they are
        // given the step when they render.
        ribbons.render(Step);
        talers.render(Step);
        FuseParticle::render();
    }

    // The arena's camera: from the south, above the field.
    static void view()
    {
        // Sets viewport, depth test and both matrices anew, so the state the effects leave behind
        // does not carry over into the next frame's camera.
        glViewport(0, 0, Width, Height);
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.5, 0.5, -0.28, 0.28, 1, 100);
        glRotatef(-53, 1, 0, 0);
        glTranslatef(-6.5f, 16.0f, -14.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

private:
    // These three are constructed before the constructor's body runs and are set up there by
    // initialize(), which has to come before their first update or render.
    DetonationManager detonations;
    RibbonAnimationFactory ribbons;
    StarTalersFactory talers;
    std::unique_ptr<DeathParticles> deaths;
    std::unique_ptr<InvincibilityEffect> halo;
    std::vector<std::unique_ptr<FuseParticleEmitter>> emitters;
    std::vector<std::unique_ptr<ExtraReveal>> reveals;
    SceneGraph scene;
    SquareFigure *figure;
    // Owned by the script and deleted in its destructor.
    Mesh *mesh;
};

double median(std::vector<double> values)
{
    // The list is a copy, so the caller's stays in the order of the frames. It must hold at least
    // one value, as the index is not checked.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void run(benchmark::State &state, bool effects)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(FUSELING_SOURCE_DIR);
    FileStream::addSearchPath("data/shaders");
    // Makes the random course of the particles repeat from run to run, so that medians can be
    // compared.
    Random::fixSeed(28);
    FigureWindow window(Width, Height);
    if (!window.open()) {
        state.SkipWithError("no GL window");
        return;
    }
    window.makeCurrent();
    // Stays null without effects, and the loop below decides by that what to draw.
    std::unique_ptr<Script> script;
    if (effects)
        script = std::make_unique<Script>(window);
    std::vector<double> times;
    float t = 0;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < Frames; ++i, t += Step) {
            QElapsedTimer timer;
            timer.start();
            if (script)
                script->frame(t);
            else
                Script::view();
            // Makes the timer include the drawing itself and not just the issuing of commands.
            glFinish();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["median ms"] = median(times);
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    // Has to come before doneCurrent: the effects' GL objects can be deleted only while the
    // context is current.
    script.reset();
    window.doneCurrent();
    QDir::setCurrent(before);
}

void BM_FrameWithoutEffects(benchmark::State &state)
{
    run(state, false);
}
// Real time counts the work of llvmpipe's threads too, and the single iteration already holds all
// 600 frames.
BENCHMARK(BM_FrameWithoutEffects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FrameWithEffects(benchmark::State &state)
{
    run(state, true);
}
BENCHMARK(BM_FrameWithEffects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
