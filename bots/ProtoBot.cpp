/*
 * Holds the bot's life cycle, its hazard slots and the order of a think. setMap sizes the grids
 * and setPlayerInfos supplies the player table; until both have run, think returns early. A think
 * copies the players, builds the path nodes, lets evaluate mark danger and choose a goal, adds the
 * walk options and drops the nodes. The results and chosen paths stay behind for the next think
 * and the getters. The hazard slots write their grid under stateMutex, and evaluate counts it
 * down.
 */
#include "bots/ProtoBot.h"

#include "bots/AStarMap.h"
#include "bots/AStarNode.h"
#include "bots/BotBombAction.h"
#include "bots/BotIdleAction.h"
#include "bots/BotOption.h"
#include "bots/BotPlayerInfo.h"
#include "server/common/Random.h"
#include "server/world/MapItem.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The flames must come later than this: 1000 ms for the first step (steps 0), 1000 + 2 * 400 =
// 1800 ms for the third.
int ProtoBot::walkTime(int steps)
{
    return SafeStepTime + steps * StepTime;
}

int ProtoBot::distance(const QPoint &a, const QPoint &b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

ProtoBot::ProtoBot()
    : Bot(nullptr)
    , steps{QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0)}
{
    Random::seedFromTime();
    extraPathFactor = Random::next() % 3 + 2;
    stonePathFactor = Random::next() % 3 + 2;
}

ProtoBot::~ProtoBot()
{
    // The thread must not think while the members below go away.
    stop();
}

void ProtoBot::setPlayerInfos(QMap<int, BotPlayerInfo *> *table, QMutex *tableMutex)
{
    QMutexLocker lock(&stateMutex);
    playerInfos = table;
    playerInfosMutex = tableMutex;
}

void ProtoBot::setMap(BotMap *value)
{
    QMutexLocker lock(&stateMutex);
    map = value;
    // Null when the map is no AStarMap, and think then returns before any path search.
    astarMap = dynamic_cast<AStarMap *>(value);
    // The three grids share one size, so a single index fits them all; a null map leaves them
    // empty, which think and markHazard test for.
    const int cells = value ? value->getWidth() * value->getHeight() : 0;
    danger = QVector<int>(cells, 0);
    times = QVector<int>(cells, NoThreat);
    hazards = QVector<int>(cells, 0);
    search.setMap(astarMap);
    chainFinder.setMap(value);
    flameArms.setMap(value);
}

BotMap *ProtoBot::createMap(int width, int height)
{
    return new AStarMap(width, height);
}

void ProtoBot::reset()
{
    extraTarget = QPoint(-1, -1);
    stoneTarget = QPoint(-1, -1);
    stoneTargetCount = -1;
    hazards.fill(0);
    times.fill(NoThreat);
    escaping = false;
    results = Results();
}

void ProtoBot::afterStop()
{
    danger.clear();
    times.clear();
    hazards.clear();
    escapePath.clear();
    attackPath.clear();
    enemyCells.clear();
    others.clear();
    search.setMap(nullptr);
    chainFinder.setMap(nullptr);
    flameArms.setMap(nullptr);
    astarMap = nullptr;
    map = nullptr;
}

int ProtoBot::index(int x, int y) const
{
    // Row by row: on a field 15 wide, cell (3, 2) is 3 + 2 * 15 = 33. Callers check isInside first
    // where a cell may lie outside, because x = 15 would land in the next row.
    return x + y * map->getWidth();
}

int ProtoBot::index(const QPoint &cell) const
{
    return index(cell.x(), cell.y());
}

int ProtoBot::dangerAt(int x, int y) const
{
    return danger.value(index(x, y));
}

int ProtoBot::timeAt(int x, int y) const
{
    return times.value(index(x, y));
}

int ProtoBot::hazardAt(int x, int y) const
{
    return hazards.value(index(x, y));
}

QList<QPoint> ProtoBot::getEscapePath() const
{
    return escapePath;
}

QList<QPoint> ProtoBot::getAttackPath() const
{
    return attackPath;
}

QPoint ProtoBot::getBombSpot() const
{
    return bombSpot;
}

QList<BotAction *> ProtoBot::getActions() const
{
    return actions;
}

int ProtoBot::getExtraPathFactor() const
{
    return extraPathFactor;
}

int ProtoBot::getStonePathFactor() const
{
    return stonePathFactor;
}

void ProtoBot::markHazardousTemporary(int x, int y, int ms, int fieldCount)
{
    QMutexLocker lock(&stateMutex);
    // markHazard takes no lock itself, since bombKicked calls it with stateMutex already held.
    markHazard(x, y, ms, fieldCount);
}

void ProtoBot::markHazard(int x, int y, int ms, int fieldCount)
{
    if (!map || hazards.isEmpty())
        return;
    if (map->isInside(x, y))
        hazards[index(x, y)] = ms;
    // From a cell inside the field, no arm can be longer than the larger side, so a huge
    // fieldCount costs no extra rounds.
    const int reach = std::min(fieldCount, std::max(map->getWidth(), map->getHeight()));
    for (int d = 1; d <= reach; ++d) {
        // Unlike FlameArms, this cross does not stop at items; it marks every inside cell up to
        // the reach and overwrites the time already there.
        const QPoint cells[] = {QPoint(x - d, y), QPoint(x + d, y), QPoint(x, y - d), QPoint(x, y + d)};
        for (const QPoint &cell : cells)
            if (map->isInside(cell.x(), cell.y()))
                hazards[index(cell)] = ms;
    }
}

void ProtoBot::bombKicked(int startX, int startY, Constants::Direction direction, int flames)
{
    QMutexLocker lock(&stateMutex);
    if (!map || !map->isInside(startX, startY))
        return;
    QList<QPoint> playerCells;
    if (playerInfos && playerInfosMutex) {
        QMutexLocker tableLock(playerInfosMutex);
        for (const BotPlayerInfo *info : std::as_const(*playerInfos))
            if (!info->isKilled())
                playerCells.append(QPoint(static_cast<int>(std::floor(info->getX())),
                                          static_cast<int>(std::floor(info->getY()))));
    }
    // The bomb is followed until the next cell is off the field, holds a living player or has a
    // blocking item. Kicked right from (2, 4) with a blocking item at (6, 4), it rests at (5, 4).
    const QPoint step = BotMap::step(direction);
    QPoint rest(startX, startY);
    forever {
        const QPoint next = rest + step;
        if (!map->isInside(next.x(), next.y()) || playerCells.contains(next))
            break;
        const MapItem *item = map->getItem(next.x(), next.y());
        if (item && item->isBlocking())
            break;
        rest = next;
    }
    // Each think takes 100 off before it marks, so 1500 keeps the cells dangerous for 14 thinks;
    // the 15th brings them to 0.
    markHazard(rest.x(), rest.y(), 1500, flames);
}

void ProtoBot::takeSnapshot()
{
    others.clear();
    ownBombs = 0;
    ownFlames = 0;
    ownKick = false;
    ownDisease = -1;
    for (const BotPlayerInfo *info : std::as_const(*playerInfos)) {
        if (info == playerInfo)
            continue;
        // Copied by value, so the later stages read one fixed picture of the other players. floor
        // gives the cell: 3.7 becomes 3, and -0.3 becomes -1 where a plain cast would give 0.
        others.append({info->isKilled(),
                       QPoint(static_cast<int>(std::floor(info->getX())), static_cast<int>(std::floor(info->getY()))),
                       info->getDirections(), info->getDirectionX(), info->getDirectionY()});
    }
    ownBombs = playerInfo->getBombs();
    ownFlames = playerInfo->getFlames();
    ownKick = playerInfo->hasKick();
    ownDisease = playerInfo->getDiseaseType();
}

QList<QPoint> ProtoBot::otherPlayerCells() const
{
    QList<QPoint> cells;
    for (const OtherPlayer &other : others)
        if (!other.killed)
            cells.append(other.cell);
    return cells;
}

QList<QPoint> ProtoBot::predictedPlayerCells() const
{
    QList<QPoint> cells;
    for (const OtherPlayer &other : others) {
        if (other.killed)
            continue;
        // The guess is one cell ahead, on both axes at once: from (4, 4) with left and up held and
        // both speeds nonzero it is (3, 3). A player standing still is predicted on its own cell.
        QPoint cell = other.cell;
        if (other.dx != 0.0f && (other.directions & Constants::KeyLeft))
            cell.rx() -= 1;
        else if (other.dx != 0.0f && (other.directions & Constants::KeyRight))
            cell.rx() += 1;
        if (other.dy != 0.0f && (other.directions & Constants::KeyUp))
            cell.ry() -= 1;
        else if (other.dy != 0.0f && (other.directions & Constants::KeyDown))
            cell.ry() += 1;
        if (map->isInside(cell.x(), cell.y()))
            cells.append(cell);
    }
    return cells;
}

void ProtoBot::think()
{
    Bot::think();
    // Nothing to think about before the field and the own record exist.
    if (!astarMap || danger.isEmpty() || !playerInfo || !playerInfos || !playerInfosMutex
        || !map->isInside(cellX, cellY))
        return;
    // Held for the whole think: the client moves items and updates players
    // under this lock, so no field is read half-written.
    QMutexLocker lock(playerInfosMutex);
    takeSnapshot();
    // The path searches in evaluate work on these nodes, so they must be built first and deleted
    // last; pathBetween copies the points out, which lets the stored paths outlive them.
    astarMap->buildNodes();
    evaluate();
    addWalkOptions();
    astarMap->deleteNodes();
    if (options.isEmpty())
        options.append(new BotOption(new BotIdleAction, 0));
}

void ProtoBot::evaluate()
{
    previousBombSpot = bombSpot;
    // Saved before results is cleared: keepEscape needs to know whether the previous think was
    // escaping.
    escaping = results.escape;
    results = Results();
    bombSpot = QPoint(-1, -1);

    // The order matters: reachable cells are set to 1 first, then blasts and hazards overwrite
    // them with -1. The other way round, burning cells would look walkable.
    map->updateReachableArea(cellX, cellY);
    danger.fill(0);
    markReachableCells();
    markBombBlasts();
    updateHazards(100);
    updateBombTimers();
    results.inDanger = danger[index(cellX, cellY)] < 0;

    if (results.inDanger) {
        results.escape = findEscape();
        if (!results.escape)
            escapeFallback();
    } else {
        // Extras come before attacking, and neither is tried while the bot's own cell burns.
        results.extras = collectExtras();
        if (!results.extras)
            results.attack = attackPlayers();
    }
    // Also reached in danger when no escape was found, even if the fallback raised some cells.
    if (!results.escape && !results.extras && !results.attack)
        results.stones = updateBombStoneScore();

    results.attackPossible = canAttack();
    results.atBombSpot = atBombSpot();

    // A bomb needs a goal and the right moment: stones at the bomb spot, or an attack that is
    // possible now. With ownBombs 2, one lying bomb still allows another and two do not.
    if (((results.stones && results.atBombSpot) || (results.attack && results.attackPossible))
        && map->bombsOf(playerId).size() < ownBombs) {
        options.append(new BotOption(new BotBombAction, 2));
        results.bombOption = true;
    }

    if (!results.escape && !results.extras && !results.stones && !results.bombOption && !results.attack) {
        QPoint target;
        // 2 lifts the target above the plain reachable cells at 1; a burning target keeps its
        // negative value.
        if (roamTarget(cellX, cellY, target) && danger[index(target)] >= 0)
            danger[index(target)] = 2;
    }
}

QList<QPoint> ProtoBot::pathBetween(const QPoint &from, const QPoint &to)
{
    astarMap->beginSearch();
    search.setStart(from.x(), from.y());
    search.setTarget(to.x(), to.y());
    search.findPath();
    const QList<AStarNode *> nodes = search.path();
    QList<QPoint> path;
    path.reserve(nodes.size());
    // Walking order: first step first.
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
        path.append(QPoint((*it)->x, (*it)->y));
    return path;
}

QList<QPoint> ProtoBot::pathToCell(int x, int y)
{
    return pathBetween(QPoint(cellX, cellY), QPoint(x, y));
}

// Another player on or beside the way out can close it with a bomb of its
// own; one standing on the bot's cell is the target, not a threat to the way.
bool ProtoBot::passesNearPlayer(const QList<QPoint> &path) const
{
    const QPoint own(cellX, cellY);
    for (const QPoint &player : otherPlayerCells()) {
        if (player == own)
            continue;
        // Distance 1 covers the four direct neighbours; a diagonal one is at distance 2 and does
        // not count.
        for (const QPoint &cell : path)
            if (distance(cell, player) <= 1)
                return true;
    }
    return false;
}

bool ProtoBot::pathHasDanger(const QList<QPoint> &path) const
{
    return countDangerous(path) > 0;
}

int ProtoBot::countDangerous(const QList<QPoint> &path) const
{
    int count = 0;
    for (const QPoint &cell : path)
        if (danger[index(cell)] < 0)
            ++count;
    return count;
}

// The sign survives a positive factor: with 3, a cell at 1 becomes 3, 0 stays 0 and -1 becomes -3,
// so a burning cell never turns attractive. A cell listed twice is multiplied twice.
void ProtoBot::multiplyDanger(const QList<QPoint> &path, int factor)
{
    for (const QPoint &cell : path)
        danger[index(cell)] *= factor;
}
