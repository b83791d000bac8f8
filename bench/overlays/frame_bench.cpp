// What the HUD and the chat bar add to a frame at 1024 x 576 under llvmpipe,
// with ten players and a full column of chat lines: the median of 600 frames
// against the same frame without them (target: at most 1 ms added).
#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "engine/core/FileStream.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Glyph.h"
#include "engine/render/MainDrawable.h"
#include "game/overlays/GameMessagingDrawable.h"
#include "game/overlays/GameStatsDrawable.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/PlayerKilledPacket.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The frame contract of the game window, painted on demand.
class BenchWindow : public MainDrawable
{
public:
    BenchWindow()
        : MainDrawable(nullptr, MainDrawable::defaultSurfaceFormat())
    {
        resize(1024, 576);
    }

    FrameBuffer *frameBuffer(int) override { return nullptr; }
    void animate() override { advanceFrame(m_clock); }

    // One frame at the next 16 ms step, finished on the GPU; milliseconds.
    double paintOnce()
    {
        m_clock += 0.016f;
        QElapsedTimer timer;
        timer.start();
        makeCurrent();
        animate();
        m_device->clear();
        paintDrawables();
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
        renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
        for (const char *name : {"default", "outlined", "time"}) {
            BitmapFont *font = new BitmapFont("data/fonts/font", glyphTable, 2.1f, 3.0f, 32.0f, 0.0f, 0.0f, 0.0f,
                                              1.0f, 0.1f, 0.05f, -0.025f);
            if (!FontPool::instance()->add(name, font))
                delete font;
        }
        hud = new GameStatsDrawable(m_device.get());
        chat = new GameMessagingDrawable(m_device.get());
        initializeDrawables();
    }
    void resizeGL(int width, int height) override { resizeDrawables(width, height); }
    void paintGL() override {}

public:
    GameStatsDrawable *hud = nullptr;
    GameMessagingDrawable *chat = nullptr;
    std::string renderer;

private:
    std::unique_ptr<GLDevice> m_device;
    float m_clock = 1.0f;
};

void receive(FuselingClient &client, Packet *packet)
{
    packet->serialize();
    FrameReader reader;
    reader.append(*packet);
    delete packet;
    // The client takes the packet over.
    client.processPacket(reader.takePacket());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Scene {
    std::unique_ptr<FuselingClient> client;
    std::unique_ptr<BenchWindow> window;
};

Scene *g_scene = nullptr;

Scene &scene()
{
    if (!g_scene)
        g_scene = new Scene;
    Scene &s = *g_scene;
    if (s.window)
        return s;
    QDir::setCurrent(FUSELING_SOURCE_DIR);
    FileStream::addSearchPath("data/shaders");
    GameStateMachine::instance()->setState(Constants::GameRunning);
    s.client = std::make_unique<FuselingClient>();
    receive(*s.client, new LoginResponsePacket(true, 1, "player1", 3000));
    const GameInformation game(1, 10, 10, "bench", "level-castle", 1, 525, 31, 180, 0, 0, 3);
    receive(*s.client, new ListGamesResponsePacket({game}, false));
    for (int id = 1; id <= 10; ++id) {
        receive(*s.client, new JoinGameResponsePacket(true, 1, id, QString("player%1").arg(id),
                                                      Constants::Color(id)));
    }
    receive(*s.client, new PlayerKilledPacket(4, 1, 0, 1.0f));
    s.window = std::make_unique<BenchWindow>();
    s.window->show();
    while (!s.window->hud)
        QApplication::processEvents();
    s.window->chat->setVisible(true);
    for (int i = 0; i < 13; ++i)
        s.window->chat->messageReceived(2, QString("line %1 of the chat, long enough to be read").arg(i), true);
    s.window->hud->setGameTimeLeft(95, 180);
    return s;
}

void runFrames(benchmark::State &state, bool overlays)
{
    Scene &s = scene();
    s.window->hud->setVisible(overlays);
    s.window->chat->setVisible(overlays);
    std::vector<double> frames;
    for (auto _ : state)
        frames.push_back(s.window->paintOnce());
    state.counters["median_ms"] = median(frames);
    state.SetLabel(s.window->renderer);
}

void BM_FrameWithoutOverlays(benchmark::State &state)
{
    runFrames(state, false);
}

void BM_FrameWithHudAndChat(benchmark::State &state)
{
    runFrames(state, true);
}

BENCHMARK(BM_FrameWithoutOverlays)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameWithHudAndChat)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the application object.
    delete g_scene;
    return 0;
}
