#ifndef FUSELING_PROTOBOT_H
#define FUSELING_PROTOBOT_H

#include "bots/AStarSearch.h"
#include "bots/Bot.h"
#include "bots/BombChainFinder.h"
#include "bots/FlameArms.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QVector>

class AStarMap;
class BotPlayerInfo;
class QMutex;

// The computer player's mind. Every think rebuilds a danger grid from the
// field and the players (below 0 burns, 0 unreachable, 1 reachable, above 1
// preferred), lets the stages raise cells along the paths they choose, and
// walks to the best neighbour or lays a bomb. The danger grid and each stage
// (escape, extras, attack, stones, roaming) have a file of their own.
class ProtoBot : public Bot
{
    Q_OBJECT

public:
    ProtoBot();
    ~ProtoBot() override;

    // The client's player table and the mutex that guards it.
    void setPlayerInfos(QMap<int, BotPlayerInfo *> *table, QMutex *tableMutex);

    void setMap(BotMap *value) override;
    BotMap *createMap(int width, int height) override;
    void reset() override;
    void afterStop() override;
    void think() override;

    // What the last think saw and chose, for inspection.
    int dangerAt(int x, int y) const;
    int timeAt(int x, int y) const;
    int hazardAt(int x, int y) const;
    QList<QPoint> getEscapePath() const;
    QList<QPoint> getAttackPath() const;
    QPoint getBombSpot() const;
    QList<BotAction *> getActions() const;
    int getExtraPathFactor() const;
    int getStonePathFactor() const;

public slots:
    void markHazardousTemporary(int x, int y, int ms, int fieldCount) override;
    void bombKicked(int startX, int startY, Constants::Direction direction, int flames) override;

private:
    struct OtherPlayer
    {
        bool killed;
        QPoint cell;
        qint8 directions;
        float dx;
        float dy;
    };

    struct ScoredCell
    {
        int x;
        int y;
        int score;
    };

    struct Results
    {
        bool inDanger = false;
        bool attack = false;
        bool escape = false;
        bool extras = false;
        bool stones = false;
        bool bombOption = false;
        bool attackPossible = false;
        bool atBombSpot = false;
    };

    // The time of a cell no flames reach.
    static constexpr int NoThreat = 65535;
    // A neighbour whose flames come later than this is always worth stepping onto.
    static constexpr int SafeStepTime = 1000;
    // Milliseconds to walk one cell at the base speed (0.05 cells a 20 ms tick).
    static constexpr int StepTime = 400;

    // Time the flames on the cell reached after the given steps must leave the bot.
    static int walkTime(int steps);
    static int distance(const QPoint &a, const QPoint &b);

    void takeSnapshot();
    QList<QPoint> otherPlayerCells() const;
    QList<QPoint> predictedPlayerCells() const;

    void evaluate();
    void markReachableCells();
    void markBombBlasts();
    void updateHazards(int elapsed);
    void updateBombTimers();
    bool findEscape();
    bool keepEscape();
    bool escapeFallback();
    QVector<int> threatGrid() const;

    bool collectExtras();
    bool attackPlayers();
    bool updateBombStoneScore();
    int liveStonesHit(const QPoint &cell, int reach, const QVector<int> &doomed) const;
    QList<QPoint> firstItemsInReach(const QPoint &cell, int reach) const;
    bool roamTarget(int cx, int cy, QPoint &target) const;
    bool canAttack();
    bool atBombSpot();
    bool isAttackPossible();

    QList<QPoint> escapeCells(int x, int y, int reach, const QList<QPoint> &cells) const;
    bool isSafeApproach(int x, int y) const;
    QList<QPoint> corridorExit(int x, int y) const;
    QList<int> freeDirections(const QPoint &cell) const;
    void collectRun(QPoint cell, int direction, QList<QPoint> &run, QPoint &deadEnd, bool &haveDeadEnd) const;
    QList<QPoint> pathToCell(int x, int y);
    QList<QPoint> pathBetween(const QPoint &from, const QPoint &to);

    void addWalkOptions();
    bool kickEscape(QPoint &cell) const;
    BotAction *walkTowardTarget() const;

    bool pathHasDanger(const QList<QPoint> &path) const;
    bool inTime(const QList<QPoint> &path) const;
    int newBombTime() const;
    bool passesNearPlayer(const QList<QPoint> &path) const;
    int countDangerous(const QList<QPoint> &path) const;
    void multiplyDanger(const QList<QPoint> &path, int factor);
    void markHazard(int x, int y, int ms, int fieldCount);
    int index(int x, int y) const;
    int index(const QPoint &cell) const;

    AStarSearch search;
    QList<QPoint> escapePath;
    QList<QPoint> attackPath;
    QVector<int> danger;
    QVector<int> times;
    QVector<int> hazards;
    QPoint bombSpot{-1, -1};
    QPoint previousBombSpot{-1, -1};
    int extraPathFactor;
    int stonePathFactor;
    int attackPathFactor = 10;
    QMap<int, BotPlayerInfo *> *playerInfos = nullptr;
    QMutex *playerInfosMutex = nullptr;
    QList<QPoint> enemyCells;
    QList<QPoint> steps;
    QPoint previousChoice{0, 0};
    BombChainFinder chainFinder;
    FlameArms flameArms;
    QPoint extraTarget{-1, -1};
    QPoint stoneTarget{-1, -1};
    int stoneTargetCount = -1;
    Results results;
    bool escaping = false;

    AStarMap *astarMap = nullptr;
    QList<OtherPlayer> others;
    int ownBombs = 0;
    int ownFlames = 0;
    bool ownKick = false;
    int ownDisease = -1;
};

#endif
