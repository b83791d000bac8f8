// What the overlays add to a frame at 1024 x 576 under llvmpipe, painted into
// an off-screen frame as the game window paints: the HUD, the players' names
// and the chat bar with ten players and a full column of chat lines (target:
// at most 1 ms added), and the results screen with its blur, cup and winner
// (target: at most 8 ms added); the median of 600 frames against the same
// frame without them.
#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "engine/core/FileStream.h"
#include "engine/materials/PlayerMaterialBase.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Glyph.h"
#include "engine/render/MainDrawable.h"
#include "engine/scene/AnimationSet.h"
#include "engine/scene/Mesh.h"
#include "game/PlayerItem.h"
#include "game/overlays/GameMessagingDrawable.h"
#include "game/overlays/GamePlayerNameDisplay.h"
#include "game/overlays/GameStatsDrawable.h"
#include "game/overlays/GameWinDrawable.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/PlayerKilledPacket.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The arena's part in the names: its projection, then the names while they show.
class NamesStandIn : public Drawable
{
public:
    NamesStandIn(RenderDevice *device, GamePlayerNameDisplay *names, const QMap<int, PlayerItem *> *players)
        : Drawable(device, false)
        , m_names(names)
        , m_players(players)
    {
    }

    void initialize() override { m_names->initialize(); }

    // The projection spans 20 by 11.25 units, the same 16:9 shape as 1024 x 576, so nothing is
    // stretched. A name display that has run out is started again first, which keeps the names'
    // cost in every measured frame.
    void paint() override
    {
        if (!m_names->isActive())
            m_names->start();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10.0, 10.0, -5.625, 5.625, -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        m_names->setPlayerData(*m_players);
        m_names->draw();
    }

private:
    GamePlayerNameDisplay *m_names;
    const QMap<int, PlayerItem *> *m_players;
};

// The frame contract of the game window, painted on demand.
class BenchWindow : public MainDrawable
{
public:
    BenchWindow()
        : MainDrawable(nullptr, MainDrawable::defaultSurfaceFormat())
    {
        resize(1024, 576);
    }

    // The context has to be current while the overlays and frame buffers release their GL objects.
    // The names go before the players because they hold a pointer to that map; the map's own
    // pointers dangle after qDeleteAll, but nothing reads them any more.
    ~BenchWindow() override
    {
        makeCurrent();
        delete results;
        delete names;
        delete chat;
        delete hud;
        qDeleteAll(players);
        m_frame.reset();
        m_scene.reset();
        doneCurrent();
        AnimationSet::instance().clearAll();
        PlayerMaterialBase::releaseClusters();
    }

    // Index 0 is m_scene, not the m_frame that paintOnce() binds, so a drawable that asks for this
    // target gets a buffer other than the one the frame is being painted into.
    FrameBuffer *frameBuffer(int index) override { return index == 0 ? m_scene.get() : nullptr; }
    void animate() override { advanceFrame(m_clock); }

    // One frame at the next 16 ms step, finished on the GPU; milliseconds.
    double paintOnce()
    {
        // The clock moves by a fixed step whatever the real frame time, so animations pass through
        // the same states on a slow machine as on a fast one.
        m_clock += 0.016f;
        QElapsedTimer timer;
        timer.start();
        makeCurrent();
        animate();
        m_frame->bind(m_frame->width(), m_frame->height());
        m_device->clear();
        paintDrawables();
        m_frame->release();
        m_device->clear();
        // The finished frame is copied to the window as one fullscreen quad, which must not be
        // depth tested; the test is switched on again for the next frame's drawables.
        glDisable(GL_DEPTH_TEST);
        m_frame->drawFullscreen(1.0f);
        glEnable(GL_DEPTH_TEST);
        glFinish();
        doneCurrent();
        return double(timer.nsecsElapsed()) * 1e-6;
    }

    GLDevice *device() const { return m_device.get(); }

protected:
    void initializeGL() override
    {
        m_device = std::make_unique<GLDevice>();
        m_device->init();
        // glGetString needs a current context, so the name is kept here for the label that
        // runFrames() sets later.
        renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
        for (const char *name : {"default", "outlined", "time"}) {
            BitmapFont *font = new BitmapFont("data/fonts/font", glyphTable, 2.1f, 3.0f, 32.0f, 0.0f, 0.0f, 0.0f,
                                              1.0f, 0.1f, 0.05f, -0.025f);
            // The pool keeps a font it accepts; one it refuses still belongs to this loop and is
            // deleted here.
            if (!FontPool::instance()->add(name, font))
                delete font;
        }
        for (const char *name : {"large", "large-outlined"}) {
            BitmapFont *font = new BitmapFont("data/fonts/font", glyphTable, 2.1f, 3.0f, 32.0f, 0.0f, 0.0f, 0.0f,
                                              1.0f, 0.1f, 0.05f, -0.025f);
            if (!FontPool::instance()->add(name, font))
                delete font;
        }
        m_frame = std::make_unique<FrameBuffer>(1024, 576, 0, 0);
        m_scene = std::make_unique<FrameBuffer>(1024, 576, 0, 0);
        for (int id = 1; id <= 10; ++id) {
            auto *player = new PlayerItem(id, QString("player%1").arg(id), Constants::Color(id));
            player->setMesh(new Mesh(nullptr), nullptr);
            // The ten players stand on a grid inside the names' projection: x runs from -6 to 6
            // and y is -3, 0 or 3. Player 7, for example, gets 7 % 5 = 2 and 7 / 5 = 1, which is
            // the point (0, 0).
            player->setPosition(float(id % 5) * 3.0f - 6.0f, float(id / 5) * 3.0f - 3.0f);
            players.insert(id, player);
        }
        hud = new GameStatsDrawable(m_device.get());
        chat = new GameMessagingDrawable(m_device.get());
        names = new NamesStandIn(m_device.get(), &nameDisplay, &players);
        results = new GameWinDrawable(m_device.get());
        initializeDrawables();
    }
    void resizeGL(int width, int height) override { resizeDrawables(width, height); }
    void paintGL() override {}

public:
    GameStatsDrawable *hud = nullptr;
    GameMessagingDrawable *chat = nullptr;
    NamesStandIn *names = nullptr;
    GameWinDrawable *results = nullptr;
    GamePlayerNameDisplay nameDisplay{nullptr};
    QMap<int, PlayerItem *> players;
    std::string renderer;

private:
    std::unique_ptr<GLDevice> m_device;
    std::unique_ptr<FrameBuffer> m_frame;
    std::unique_ptr<FrameBuffer> m_scene;
    float m_clock = 1.0f;
};

// Takes ownership of the packet. Its serialized bytes pass through a FrameReader, so the client is
// handed a packet rebuilt from the wire format and not the object made here.
void receive(FuselingClient &client, Packet *packet)
{
    packet->serialize();
    FrameReader reader;
    reader.append(*packet);
    delete packet;
    // The client takes the packet over.
    client.processPacket(reader.takePacket());
}

// Sorts its own copy, so the caller's order stays. For an even count it gives the upper of the two
// middle values, index 300 of 600; the list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Members are destroyed in reverse order, so the window and its overlays go before the client.
struct Scene {
    std::unique_ptr<FuselingClient> client;
    std::unique_ptr<BenchWindow> window;
};

Scene *g_scene = nullptr;

// Builds the client and window on the first call and returns the same pair afterwards, so the
// benchmarks share one setup. runFrames() calls it ahead of its measuring loop, which keeps the
// setup out of the figures.
Scene &scene()
{
    if (!g_scene)
        g_scene = new Scene;
    Scene &s = *g_scene;
    if (s.window)
        return s;
    // The relative paths that follow start from the source tree, so this comes before them.
    QDir::setCurrent(FUSELING_SOURCE_DIR);
    FileStream::addSearchPath("data/shaders");
    FileStream::addSearchPath("data/game");
    // The winner's figure, as the arena's scene loads it.
    for (const char *file : {"player-idle.kmh", "player-walk.kmh", "player-run.kmh", "player-die1.kmh",
                             "player-win.kmh"})
        AnimationSet::instance().load(file);
    GameStateMachine::instance()->setState(Constants::GameRunning);
    s.client = std::make_unique<FuselingClient>();
    receive(*s.client, new LoginResponsePacket(true, 1, "player1", 3000));
    const GameInformation game(1, 10, 10, "bench", "level-castle", 1, 525, 31, 180, 0, 0, 3);
    receive(*s.client, new ListGamesResponsePacket({game}, false));
    for (int id = 1; id <= 10; ++id) {
        receive(*s.client, new JoinGameResponsePacket(true, 1, id, QString("player%1").arg(id),
                                                      Constants::Color(id)));
    }
    // Ids 2 to 10 are reported killed and id 1, the player logged in above, is not, which leaves
    // the results screen a single survivor.
    for (int id = 2; id <= 10; ++id)
        receive(*s.client, new PlayerKilledPacket(id, 1, 0, 1.0f));
    s.window = std::make_unique<BenchWindow>();
    s.window->show();
    // initializeGL() runs on this thread inside processEvents(), so once hud is seen set, the
    // whole function has returned and chat, names and results exist too.
    while (!s.window->hud)
        QApplication::processEvents();
    s.window->chat->setVisible(true);
    for (int i = 0; i < 13; ++i)
        s.window->chat->messageReceived(2, QString("line %1 of the chat, long enough to be read").arg(i), true);
    s.window->hud->setGameTimeLeft(95, 180);
    return s;
}

enum Overlays { None, HudNamesAndChat, Results };

// Each benchmark paints the same window and differs only in which overlays are visible, so
// subtracting the median of the run with None gives what the overlays add.
void runFrames(benchmark::State &state, Overlays overlays)
{
    Scene &s = scene();
    BenchWindow &w = *s.window;
    w.hud->setVisible(overlays == HudNamesAndChat);
    w.chat->setVisible(overlays == HudNamesAndChat);
    w.names->setVisible(overlays == HudNamesAndChat);
    w.results->setVisible(false);
    if (overlays == Results) {
        // The round ends with one player standing.
        GameStateMachine::instance()->setState(Constants::GameStopped);
        w.results->startWinAnimation();
    }
    std::vector<double> frames;
    // At 16 ms a frame, 8 s are 500 frames, so a run of 600 outlasts one showing of the results.
    // Showing them again happens before paintOnce() starts its timer: it counts in the benchmark's
    // own time but not in median_ms.
    for (auto _ : state) {
        // The screen hides itself after 8 s of frames; each showing restarts it.
        if (overlays == Results && !w.results->isVisible())
            w.results->setVisible(true);
        frames.push_back(w.paintOnce());
    }
    // The scene is shared, so the results screen and the game state are put back for whichever
    // benchmark runs next.
    w.results->setVisible(false);
    GameStateMachine::instance()->setState(Constants::GameRunning);
    state.counters["median_ms"] = median(frames);
    state.SetLabel(w.renderer);
}

void BM_FrameWithoutOverlays(benchmark::State &state)
{
    runFrames(state, None);
}

void BM_FrameWithHudNamesAndChat(benchmark::State &state)
{
    runFrames(state, HudNamesAndChat);
}

void BM_FrameWithResults(benchmark::State &state)
{
    runFrames(state, Results);
}

// The fixed iteration count gives each median the same 600 samples and each run the same 9.6 s of
// animation clock.
BENCHMARK(BM_FrameWithoutOverlays)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameWithHudNamesAndChat)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameWithResults)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // SDL reads this variable when its audio starts, so it is set before anything else; the dummy
    // driver needs no sound device.
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the application object.
    delete g_scene;
    return 0;
}
