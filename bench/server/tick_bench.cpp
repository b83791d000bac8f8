// The cost of one game tick on the largest field: ten players walking and
// laying bombs (chain reactions included), the packets written to ten
// loopback connections. Ticks are paced at their real 20 ms so that fuses
// and explosions fall between ticks as in play; only the server's work is
// timed: the events due before the tick (explosions, socket writes) and
// the tick itself.
#include "server/Game.h"
#include "server/Player.h"
#include "server/Server.h"
#include "server/common/Random.h"
#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/StartGameRequestPacket.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int PlayerCount = 10;
constexpr int GameId = 1;

void send(QTcpSocket &socket, Packet &&packet)
{
    packet.serialize();
    socket.write(packet);
    socket.flush();
}

bool pumpUntil(const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Ten clients in one running game on the large field with every extra.
class Arena
{
public:
    Arena()
    {
        QSettings file(directory.filePath("server.ini"), QSettings::IniFormat);
        file.setValue("skip_countdown", true);
        file.setValue("tick_count", 600);
        file.sync();
        server = std::make_unique<Server>(0, directory.filePath("server.ini"));
        for (int i = 0; i < PlayerCount; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            clients.back()->connectToHost(QHostAddress::LocalHost, server->port());
            clients.back()->waitForConnected();
            send(*clients.back(), LoginRequestPacket(QString("P%1").arg(i), false));
        }
        send(*clients[0], CreateGameRequestPacket("Bench", "level-dummy", 1000000, 100000, 10, true, true, true,
                                                  true, true, 525));
        pumpUntil([&] { return server->findGame(GameId) != nullptr; });
        game = server->findGame(GameId);
        for (auto &client : clients) {
            send(*client, JoinGameRequestPacket(GameId));
            send(*client, PlayerSynchronizePacket(0));
        }
        pumpUntil([&] {
            const QList<Player *> players = game->getPlayers();
            return players.size() == PlayerCount
                   && std::all_of(players.begin(), players.end(), [](Player *p) { return p->isSynchronized(); });
        });
        send(*clients[0], StartGameRequestPacket(GameId));
        pumpUntil([&] { return game->getState() == Constants::GameRunning; });
        strengthen();
        // The benchmark drives the ticks itself, one per 20 ms.
        for (QTimer *timer : game->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
            if (timer->interval() == Game::TickInterval && !timer->isSingleShot())
                timer->stop();
        }
        // The clients read on a thread of their own, so that only the
        // server's work lands on the timed thread.
        readers.start();
        for (auto &client : clients) {
            QTcpSocket *socket = client.release();
            socket->moveToThread(&readers);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            QObject::connect(&readers, &QThread::finished, socket, &QObject::deleteLater);
        }
    }

    ~Arena()
    {
        readers.quit();
        readers.wait();
    }

    // More bombs with longer flames than a fresh round gives, so that
    // bombs reach each other and chains go off.
    void strengthen()
    {
        for (Player *player : game->getPlayers()) {
            player->setBombs(3);
            player->setFlameRange(4);
        }
    }

    void steer()
    {
        static const int directions[] = {0, Constants::KeyUp, Constants::KeyDown, Constants::KeyLeft,
                                         Constants::KeyRight};
        for (QTcpSocket *connection : game->getConnections()) {
            if (Random::bounded(25) != 0)
                continue;
            int keys = directions[Random::bounded(5)];
            if (Random::bounded(3) == 0)
                keys |= Constants::KeyBomb;
            KeyPacket packet(0, qint8(keys));
            game->data(connection, &packet);
        }
    }

    void restartIfDecided()
    {
        if (game->getState() == Constants::GameRunning)
            return;
        game->prepareGame();
        strengthen();
    }

    QTemporaryDir directory;
    std::unique_ptr<Server> server;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    QThread readers;
    Game *game = nullptr;
};

void BM_GameTick(benchmark::State &state)
{
    Random::seed(1214);
    Arena arena;
    std::vector<double> ticks;
    std::vector<double> updates;
    QElapsedTimer pace;
    pace.start();
    for (auto _ : state) {
        arena.restartIfDecided();
        arena.steer();
        const qint64 wait = Game::TickInterval - pace.elapsed();
        if (wait > 0)
            QThread::msleep(quint64(wait));
        pace.restart();

        QElapsedTimer clock;
        clock.start();
        QCoreApplication::processEvents();
        const qint64 events = clock.nsecsElapsed();
        arena.game->update();
        const double seconds = clock.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        ticks.push_back(seconds * 1e6);
        updates.push_back((clock.nsecsElapsed() - events) * 1e-3);
    }
    std::sort(ticks.begin(), ticks.end());
    state.counters["median_us"] = ticks[ticks.size() / 2];
    std::sort(updates.begin(), updates.end());
    state.counters["update_median_us"] = updates[updates.size() / 2];
    state.counters["p99_us"] = ticks[ticks.size() * 99 / 100];
    state.counters["rounds"] = arena.game->getGameInformation().getRoundsStarted();
}

BENCHMARK(BM_GameTick)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
