/*
 * Turns the signals of a workflow into lines of text, so that a test can compare a whole exchange,
 * order included, with a list of strings. The constructor connects the signals; from then on each
 * one appends a line to the list as it arrives, and what was sent earlier is not in it.
 */
#include "FlowLog.h"

#include "menu/pages/GameMenuWorkflow.h"

FlowLog::FlowLog(GameMenuWorkflow *workflow)
{
    // Each slot below copies this lambda, since it is a local that ends with the constructor. It
    // writes through this, which is also the context of each connection, so the connections end
    // together with the log.
    const auto add = [this](const QString &line) { lines << line; };
    connect(workflow, &GameMenuWorkflow::gameStartRequest, this,
            [add](int game) { add(QStringLiteral("gameStartRequest(%1)").arg(game)); });
    connect(workflow, &GameMenuWorkflow::gameListRequest, this, [add] { add(QStringLiteral("gameListRequest()")); });
    connect(workflow, &GameMenuWorkflow::loginRequest, this,
            [add](QString host, QString nick) { add(QStringLiteral("loginRequest(%1,%2)").arg(host, nick)); });
    connect(workflow, &GameMenuWorkflow::joinGame, this,
            [add](int game) { add(QStringLiteral("joinGame(%1)").arg(game)); });
    connect(workflow, &GameMenuWorkflow::leaveGameRequest, this, [add] { add(QStringLiteral("leaveGameRequest()")); });
    connect(workflow, &GameMenuWorkflow::host, this, [add] { add(QStringLiteral("host()")); });
    connect(workflow, &GameMenuWorkflow::sendMessage, this, [add](QString text, bool finished, int receiver) {
        add(QStringLiteral("sendMessage(%1,%2,%3)").arg(text).arg(finished).arg(receiver));
    });
    connect(workflow, &GameMenuWorkflow::updateFullscreen, this, [add] { add(QStringLiteral("updateFullscreen()")); });
    connect(workflow, &MenuWorkflow::pageChangeRequest, this,
            [add](QString page) { add(QStringLiteral("page(%1)").arg(page)); });
}
