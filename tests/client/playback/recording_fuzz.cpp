// A recording from anywhere, played as the demo into a client that is not
// connected: loaded, analysed and replayed to its end on a fake frame clock.
#include "FakeClock.h"

#include "client/FuselingClient.h"
#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "engine/render/TimerHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Members are built in the order they are declared. The application refers to argc and argv, so
// they stand before it, and the client comes last, once the application and the clock exist.
struct World
{
    World()
    {
        QDir::setCurrent(directory.path());
        // QFile creates no directories, so the folder of the demo has to exist before the first
        // input is written.
        QDir().mkpath("data/demo");
        client.initializeSocket();
        client.setMainMenuActive(true);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }

    int argc = 1;
    char name[8] = "fuzz";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir directory;
    FakeClock clock;
    FuselingClient client;
};

void tick(FakeClock &clock, float seconds)
{
    clock.setNow(clock.now() + seconds);
    TimerHandler::instance()->update();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built on the first input and never deleted, so one application and one client serve the
    // whole run.
    static World *world = new World;
    {
        // The block closes the file, and so flushes it, before the client reads it back.
        QFile demo(GamePlayback::DemoFile);
        if (!demo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        demo.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    world->clock.setNow(0.0f);
    GamePlayback *playback = GamePlayback::instance();
    world->client.idle(true);
    // Some paced steps, then a jump that makes everything due.
    for (int frame = 0; frame < 60 && playback->isPlaying(); ++frame) {
        if (playback->isWaitingForLevel())
            playback->levelLoadingFinished();
        tick(world->clock, 0.1f);
    }
    // One jump is longer than a day of 86400 s, so it passes whatever offset two times of day can
    // have. There are several because a join can pause the replay again.
    for (int frame = 0; frame < 4 && playback->isPlaying(); ++frame) {
        if (playback->isWaitingForLevel())
            playback->levelLoadingFinished();
        tick(world->clock, 90000.0f);
    }
    if (playback->isPlaying())
        world->client.idle(false);
    GameStateMachine::instance()->setState(1);
    return 0;
}
