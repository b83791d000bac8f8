// Plays rounds of computer players and their standing owner on an in-process
// server and prints the tally of each round and of the whole match, with the
// bots' think cost.
#include "MatchOwner.h"
#include "MatchTotals.h"
#include "tests/common/ScriptedClient.h"

#include "bots/Bot.h"
#include "bots/BotClient.h"
#include "bots/BotFactory.h"
#include "server/Server.h"
#include "server/common/Constants.h"
#include "server/common/Random.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/StartGameRequestPacket.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Plays one or more games at once on a Server inside this process and reports how the rounds went.
// main fills one Table per game, waits until the computer players have joined, then starts the
// games and hands over to the event loop. A 50 ms timer prints each finished round from the
// tallies and ends the loop when every match is over; after that the tallies are summed for the
// closing lines. Meanwhile watchThinking collects CPU times in the one shared ThinkTimes, whose
// mutex guards the list against bots that signal from other threads.
struct ThinkTimes
{
    QMutex mutex;
    std::vector<double> milliseconds;
};

// CLOCK_THREAD_CPUTIME_ID counts only the time the calling thread has spent on a CPU, so sleeping
// and waiting add nothing. 1 s and 500000 ns come out as 1000.5.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Each sync ends one 100 ms cycle; the thread's CPU time since the last one is that cycle's think.
void watchThinking(Bot *bot, ThinkTimes &times)
{
    // The direct connection runs the lambda in the thread that emits sync; a queued one would read
    // the clock of the receiver's thread. The list is captured by reference and must outlive the
    // connection.
    QObject::connect(bot, &Bot::sync, bot, [&times] {
        // Kept per thread, not per bot: a difference is one bot's cycle only as long as each bot
        // emits from a thread of its own.
        thread_local double last = -1.0;
        const double now = threadCpuMilliseconds();
        // A negative value marks a thread that has not synced yet; its first sync only sets the
        // starting point and gives no sample.
        if (last >= 0.0) {
            QMutexLocker lock(&times.mutex);
            times.milliseconds.push_back(now - last);
        }
        last = now;
    }, Qt::DirectConnection);
}

// Takes the nearest rank of a sorted copy, so the caller's order stays as it was. For 200 values
// and p = 0.99 the index is 0.99 * 199 + 0.5 = 197.51, cut to 197.
double percentile(std::vector<double> values, double p)
{
    // Without this check size() - 1 would wrap around and the index would point into nothing.
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

int dimensionOf(const QString &size)
{
    if (size == QLatin1String("small"))
        return Constants::DimensionSmall;
    if (size == QLatin1String("medium"))
        return Constants::DimensionMedium;
    // Any other text, a misspelt size included, ends up here without an error.
    return Constants::DimensionLarge;
}

QString ownerFate(const MatchOwner &tally, const MatchOwner::Round &r)
{
    if (!r.ownerKilled)
        return QStringLiteral("owner standing");
    return QStringLiteral("owner killed by %1 at %2 s")
        .arg(tally.nickOf(r.ownerKillerId), QString::number(r.ownerDeathTime / 1000.0, 'f', 1));
}

void printRound(int index, const MatchOwner &tally, const MatchOwner::Round &r)
{
    // The time limit is checked first, so a round that ran out of time is never printed as won or
    // drawn.
    const char *result = r.timedOut ? "timed out" : r.won() ? "won" : "drawn";
    QStringList selfKills;
    for (qint64 ms : r.selfKillTimes)
        selfKills.append(QString::number(ms / 1000.0, 'f', 1) + QStringLiteral(" s"));
    // Brings its own leading space and brackets, so a round without such deaths leaves no gap in
    // the line.
    const QString selfKillTimes = selfKills.isEmpty() ? QString() : QStringLiteral(" (at %1)").arg(selfKills.join(", "));
    std::printf("round %2d: %-9s %6.1f s  players %d  survivors %d  bombs %3d  stones %3d  extras %3d  "
                "bots' own-bomb deaths %d%s  other deaths %d  %s\n",
                index, result, r.milliseconds / 1000.0, r.players, r.survivors, r.bombs, r.stonesDestroyed,
                r.extrasCollected, r.deathsByOwnBomb, qPrintable(selfKillTimes), r.deathsByOtherBomb,
                qPrintable(ownerFate(tally, r)));
}

QString playersPerRound(const MatchTotals &totals)
{
    // A single number if all rounds had the same size, otherwise the range, such as "9 to 10".
    if (totals.fewestPlayers == totals.mostPlayers)
        return QString::number(totals.mostPlayers);
    return QStringLiteral("%1 to %2").arg(totals.fewestPlayers).arg(totals.mostPlayers);
}

QString ownerKillers(const MatchTotals &totals)
{
    QStringList killers;
    for (auto it = totals.ownerKillers.begin(); it != totals.ownerKillers.end(); ++it)
        killers.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    return killers.isEmpty() ? QStringLiteral("nobody") : killers.join(QStringLiteral(", "));
}

void printTotals(const MatchTotals &totals)
{
    std::printf("total: %d rounds of %s players (the owner among them), won %d, drawn %d, timed out %d; bombs %d, "
                "stones %d, extras %d; computer players' deaths by own bomb %d, by another's bomb %d\n",
                totals.played, qPrintable(playersPerRound(totals)), totals.won, totals.drawn, totals.timedOut,
                totals.bombs, totals.stones, totals.extras, totals.deathsByOwnBomb, totals.deathsByOtherBomb);
    std::printf("owner killed in %d rounds, by %s; median %.1f s after the round's start\n", totals.ownerKilled,
                qPrintable(ownerKillers(totals)), totals.medianOwnerDeathTime() / 1000.0);
}

}

// One game of the match: its owner, the owner's tally and its computer players.
struct Table
{
    std::unique_ptr<ScriptedClient> owner;
    // Built on *owner and therefore declared after it: members are destroyed in reverse order, so
    // the tally goes before the client it refers to.
    std::unique_ptr<MatchOwner> tally;
    std::unique_ptr<BotFactory> factory;
    int gameId = -1;
    // How many rounds of this game are already printed, which is also the index of the next one to
    // print.
    int printed = 0;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Rounds of computer players on an in-process server. Each game also holds its owner, a player who stands "
        "still in its corner and lays no bombs, so --bots n plays rounds of n + 1 players; the owner's deaths are "
        "reported apart. A round is won when one player is left, the owner perhaps, drawn when none is, and timed "
        "out when its time limit ran out first."));
    parser.addHelpOption();
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds to play in all."), QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption gamesOption(QStringLiteral("games"), QStringLiteral("Games played at once, sharing the rounds."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("small, medium or large."), QStringLiteral("size"), QStringLiteral("large"));
    const QCommandLineOption botsOption(QStringLiteral("bots"), QStringLiteral("Computer players per game, besides the standing owner."), QStringLiteral("n"), QStringLiteral("9"));
    const QCommandLineOption durationOption(QStringLiteral("duration"), QStringLiteral("Time limit of a round in seconds."), QStringLiteral("s"), QStringLiteral("180"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the whole match; without it the clock seeds."), QStringLiteral("n"));
    parser.addOptions({roundsOption, gamesOption, sizeOption, botsOption, durationOption, seedOption});
    parser.process(app);
    // Text that is no number converts to 0; the lower bound of 1 keeps the division below valid.
    const int games = std::max(1, parser.value(gamesOption).toInt());
    // Rounds per game, rounded up so that no fewer than asked are played: 20 rounds in 3 games
    // give 22 / 3 = 7 each, 21 in all.
    const int rounds = (parser.value(roundsOption).toInt() + games - 1) / games;
    const int botCount = parser.value(botsOption).toInt();
    // Seeded once, before the computer players draw their tuning: nothing reseeds it from the clock.
    if (parser.isSet(seedOption))
        Random::fixSeed(parser.value(seedOption).toUInt());

    // The directory and the settings file in it are deleted when main returns, after the server
    // declared further down is gone.
    QTemporaryDir settingsDirectory;
    const QString settings = settingsDirectory.filePath(QStringLiteral("server.ini"));
    QFile ini(settings);
    if (!ini.open(QIODevice::WriteOnly) || ini.write("skip_countdown=false\n") < 0)
        return 1;
    // Closing writes out the buffered text before the server is given the path.
    ini.close();
    GameTimings timings;
    timings.countdownInterval = 100;
    timings.nextRoundDelay = 500;
    Server server(0, settings, timings);
    if (!server.isListening())
        return 1;

    // Declared before the tables, so it is destroyed after the bots whose sync handlers hold a
    // reference to it.
    ThinkTimes times;
    std::vector<Table> tables(games);
    for (Table &table : tables) {
        table.owner = std::make_unique<ScriptedClient>();
        table.tally = std::make_unique<MatchOwner>(*table.owner);
        if (!table.owner->connectTo(server.port()))
            return 1;
        // The owner has to create the game first, since the factory needs its id before it can
        // make computer players. A negative id means that this failed.
        table.gameId = table.owner->loginAndCreate(QStringLiteral("owner"), dimensionOf(parser.value(sizeOption)),
                                                   rounds, parser.value(durationOption).toInt());
        if (table.gameId < 0)
            return 1;
        table.factory = std::make_unique<BotFactory>();
        table.factory->setPort(server.port());
        table.factory->setGameId(table.gameId);
        table.factory->createBots(botCount);
        for (Bot *bot : table.factory->getBots())
            watchThinking(bot, times);
    }
    // The owner's own join response counts too: with 9 bots the wait is for 10 responses. qWaitFor
    // keeps processing events, for up to 10 s per game, and no game is started before all of them
    // are full.
    for (Table &table : tables) {
        const bool joined = QTest::qWaitFor([&] {
            return table.owner->receivedOf<JoinGameResponsePacket>(Packet::JOINGAMERESPONSE).size()
                   >= size_t(botCount + 1);
        }, 10000);
        if (!joined) {
            std::fprintf(stderr, "the computer players did not join\n");
            return 1;
        }
    }

    // Numbers the printed rounds across all games, while table.printed counts within one game.
    // With two games, the first round of the second may be printed as round 2.
    int printed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        bool over = true;
        for (Table &table : tables) {
            // Catches up on all rounds finished since the last tick before the end of the match is
            // checked, so the last round is printed before the loop is left.
            while (table.printed < table.tally->finishedRounds()) {
                printRound(++printed, *table.tally, table.tally->rounds().at(table.printed++));
                std::fflush(stdout);
            }
            over = over && table.tally->isMatchOver();
        }
        if (over)
            QCoreApplication::exit(0);
    });
    poll.start(50);
    for (Table &table : tables) {
        StartGameRequestPacket start(table.gameId);
        table.owner->send(start);
    }
    app.exec();

    MatchTotals totals;
    for (Table &table : tables) {
        // The computer players are taken away before the tallies are added up and the think times
        // are read.
        table.factory->removeAllBots();
        totals.add(*table.tally);
    }
    printTotals(totals);
    // Held to the end of main because the samples are copied and searched below, and a push_back
    // from another thread could move them meanwhile.
    QMutexLocker lock(&times.mutex);
    std::printf("think CPU time per 100 ms cycle over %zu cycles: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                times.milliseconds.size(), percentile(times.milliseconds, 0.5), percentile(times.milliseconds, 0.99),
                times.milliseconds.empty() ? 0.0 : *std::max_element(times.milliseconds.begin(), times.milliseconds.end()));
    return 0;
}
