// The cost of one game tick in a steady busy round: every player alive for
// the whole run (invulnerable, renewed before each tick), walking and
// laying bombs with the shipped fuse, chains included, its packets written
// to one loopback connection per player. Ticks are paced at their real
// 20 ms so that fuses and explosions fall between ticks as in play. Timed,
// per tick: the events due before it (explosions, disease ends, time
// packets), Game::update (which hands the tick's frames to the kernel, so
// the loopback copy counts here), and the flush of whatever a socket still
// held back.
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
#include "server/rules/PlayerDisease.h"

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

constexpr int GameId = 1;
constexpr int ShippedFuse = 3000;
// Untimed ticks first, until the first fuses have run out and bombs go off
// all the time.
constexpr int WarmUpTicks = 200;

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

// One running game of `count` clients on a field of the given dimension,
// with every extra but the skull, whose diseases would end invulnerability.
class Arena
{
public:
    Arena(int count, int dimension)
    {
        QSettings file(directory.filePath("server.ini"), QSettings::IniFormat);
        file.setValue("skip_countdown", true);
        file.setValue("tick_count", ShippedFuse);
        file.sync();
        server = std::make_unique<Server>(0, directory.filePath("server.ini"));
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            clients.back()->connectToHost(QHostAddress::LocalHost, server->port());
            clients.back()->waitForConnected();
            send(*clients.back(), LoginRequestPacket(QString("P%1").arg(i), false));
        }
        send(*clients[0],
            CreateGameRequestPacket("Bench", "level-dummy", 1000000, 100000, 10,
                Constants::ExtraBomb | Constants::ExtraFlame | Constants::ExtraSpeedup | Constants::ExtraKick,
                dimension));
        pumpUntil([&] { return server->findGame(GameId) != nullptr; });
        game = server->findGame(GameId);
        for (auto &client : clients) {
            send(*client, JoinGameRequestPacket(GameId));
            send(*client, PlayerSynchronizePacket(0));
        }
        pumpUntil([&] {
            const QList<Player *> players = game->getPlayers();
            return players.size() == count
                   && std::all_of(players.begin(), players.end(), [](Player *p) { return p->isSynchronized(); });
        });
        send(*clients[0], StartGameRequestPacket(GameId));
        pumpUntil([&] { return game->getState() == Constants::GameRunning; });
        // More bombs with longer flames than a fresh round gives, so that
        // bombs reach each other and chains go off.
        for (Player *player : game->getPlayers()) {
            player->setBombs(3);
            player->setFlameRange(4);
        }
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

    // Untimed: a disease ends after 20 s, so the invulnerable one is renewed.
    void keepEveryoneAlive()
    {
        for (Player *player : game->getPlayers()) {
            if (player->hasDisease() && player->getDisease()->getType() == Constants::SkullInvulnerable)
                continue;
            auto *disease = new PlayerDisease;
            disease->setPlayer(player->getId());
            disease->setType(Constants::SkullInvulnerable);
            disease->start();
            player->setDisease(disease);
        }
    }

    // Untimed: each player changes its keys about twice a second.
    void steer()
    {
        static const int directions[] = {Constants::KeyUp, Constants::KeyDown, Constants::KeyLeft,
                                         Constants::KeyRight};
        for (QTcpSocket *connection : game->getConnections()) {
            if (Random::bounded(25) != 0)
                continue;
            int keys = directions[Random::bounded(4)];
            if (Random::bounded(2) == 0)
                keys |= Constants::KeyBomb;
            KeyPacket packet(0, qint8(keys));
            game->data(connection, &packet);
        }
    }

    QTemporaryDir directory;
    std::unique_ptr<Server> server;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    QThread readers;
    Game *game = nullptr;
};

struct TickTimes
{
    double events;
    double update;
    double flush;
};

// Kept out of line so that an instruction profile shows one tick whole.
__attribute__((noinline)) TickTimes runTick(Game *game)
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents();
    const qint64 events = clock.nsecsElapsed();
    game->update();
    const qint64 updated = clock.nsecsElapsed();
    for (QTcpSocket *connection : game->getConnections())
        connection->flush();
    const qint64 flushed = clock.nsecsElapsed();
    return {events * 1e-3, (updated - events) * 1e-3, (flushed - updated) * 1e-3};
}

// Only the timed ticks pass here, so that an instruction profile can
// collect them alone (valgrind --tool=callgrind --toggle-collect='*timedTick*').
__attribute__((noinline)) TickTimes timedTick(Game *game)
{
    return runTick(game);
}

double percentile(std::vector<double> values, int p)
{
    std::sort(values.begin(), values.end());
    return values[values.size() * p / 100];
}

void BM_BusyTick(benchmark::State &state)
{
    Random::seed(1214);
    Arena arena(int(state.range(0)), int(state.range(1)));
    std::vector<double> ticks, updates, flushes;
    int bombs = 0;
    QElapsedTimer pace;
    pace.start();
    auto tick = [&](TickTimes (*run)(Game *)) {
        arena.keepEveryoneAlive();
        arena.steer();
        const qint64 wait = Game::TickInterval - pace.elapsed();
        if (wait > 0)
            QThread::msleep(quint64(wait));
        pace.restart();
        return run(arena.game);
    };
    for (int i = 0; i < WarmUpTicks; ++i)
        tick(runTick);
    for (auto _ : state) {
        const TickTimes times = tick(timedTick);
        const double total = times.events + times.update + times.flush;
        state.SetIterationTime(total * 1e-6);
        ticks.push_back(total);
        updates.push_back(times.update);
        flushes.push_back(times.flush);
        for (Player *player : arena.game->getPlayers())
            bombs += player->getBombsPlaced();
    }
    int alive = 0;
    for (Player *player : arena.game->getPlayers())
        alive += player->isDead() ? 0 : 1;
    state.counters["tick_median_us"] = percentile(ticks, 50);
    state.counters["tick_p99_us"] = percentile(ticks, 99);
    state.counters["update_median_us"] = percentile(updates, 50);
    state.counters["update_p99_us"] = percentile(updates, 99);
    state.counters["flush_median_us"] = percentile(flushes, 50);
    state.counters["alive"] = alive;
    state.counters["rounds"] = arena.game->getGameInformation().getRoundsStarted();
    state.counters["bombs_on_field"] = double(bombs) / double(ticks.size());
}

void fields(benchmark::internal::Benchmark *benchmark)
{
    const int starts[][2] = {{Constants::DimensionSmall, 5}, {Constants::DimensionMedium, 10},
                             {Constants::DimensionLarge, 10}};
    for (const auto &field : starts) {
        for (int players : {1, 2, 4, 10}) {
            if (players <= field[1])
                benchmark->Args({players, field[0]});
        }
    }
}

BENCHMARK(BM_BusyTick)
    ->Apply(fields)
    ->ArgNames({"players", "dimension"})
    ->UseManualTime()
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

}
