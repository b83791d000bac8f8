// Writes the demo recording: plays a seeded game of "coder" and three
// computer players on a server of its own, in a temporary working directory.
#include "DemoRecorder.h"

#include "client/FuselingClient.h"
#include "server/GameTimings.h"
#include "server/common/Random.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Longest the game may take before the recording is given up.
constexpr int GiveUpMs = 240000;

bool writeSettings()
{
    QDir().mkpath(QStringLiteral("data"));
    QFile settings(QStringLiteral("data/game.ini"));
    if (!settings.open(QIODevice::WriteOnly))
        return false;
    settings.write("[creategamesingle]\nbotcount=3\n");
    return true;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir directory;
    if (!directory.isValid() || !QDir::setCurrent(directory.path()) || !writeSettings())
        return 1;
    Random::fixSeed(20261215);

    GameTimings timings;
    // Only the pause before the second round is cut short.
    timings.nextRoundDelay = 1000;
    auto *client = new FuselingClient;
    client->initializeSocket();
    client->setPort(0);
    client->setServerTimings(timings);
    DemoRecorder recorder(client, output);
    bool written = false;
    QObject::connect(&recorder, &DemoRecorder::done, &app, [&](bool ok) {
        written = ok;
        app.quit();
    });
    QTimer::singleShot(GiveUpMs, &app, [&] {
        std::fprintf(stderr, "demorecorder: the game did not reach its second round\n");
        app.quit();
    });
    QTimer::singleShot(0, &recorder, &DemoRecorder::start);
    app.exec();
    delete client;
    QDir::setCurrent(QDir::rootPath());
    return written ? 0 : 1;
}
