// Feeds arbitrary bytes through the client's frame reader into its packet
// handling and checks that nothing it hands on is out of range and that it
// keeps no more players or listed counts than a game can hold.
#include "RangeCheck.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/ServerClaims.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void silent(QtMsgType, const QMessageLogContext &, const QString &)
{
}

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(silent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    GameStateMachine::instance()->setState(1);
    FuselingClient client;
    client.initializeSocket();
    RangeCheck range(&client);
    client.readFrames(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const GameInformation &game : client.gamesList())
        if (game.getPlayerCount() > ServerClaims::PlayersPerGame || game.getRoundsPlayed() > game.getRounds())
            range.violations.append(QStringLiteral("game %1 holds more than a game can").arg(game.getId()));
    if (client.playerInfoMap()->size() > ServerClaims::PlayersPerGame)
        range.violations.append(QStringLiteral("%1 players").arg(client.playerInfoMap()->size()));
    if (range.violations.isEmpty())
        return 0;
    std::fprintf(stderr, "out of range: %s\n", qPrintable(range.violations.join(QStringLiteral("; "))));
    abort();
}
