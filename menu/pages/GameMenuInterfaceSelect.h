#pragma once

#include "menu/pages/GameMenuInterface.h"
#include "server/protocol/GameInformation.h"

#include <QList>
#include <QMap>

// The game list page: the games on the server, its counters and the details
// of the selected game.
class GameMenuInterfaceSelect : public GameMenuInterface
{
    Q_OBJECT

public:
    explicit GameMenuInterfaceSelect(QObject *parent);

    // -1 unless the page is shown and a listed row is selected.
    int selectedGameId() const;
    void updateGamesTable(const QList<GameInformation> &games);
    void updateServerCounters();
    void updateSelectedGame();

private:
    void showDetails(const GameInformation *game);

    QMap<int, int> rowToGame;
    QMap<int, int> gameToRow;
};
