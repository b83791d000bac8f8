#include "bots/ProtoBot.h"

#include "bots/AStarMap.h"
#include "bots/AStarNode.h"
#include "bots/BotBombAction.h"
#include "bots/BotBombMapItem.h"
#include "bots/BotIdleAction.h"
#include "bots/BotOption.h"
#include "bots/BotPlayerInfo.h"
#include "bots/BotWalkAction.h"
#include "server/common/Random.h"
#include "server/world/MapItem.h"

#include <QMutexLocker>
#include <QtDebug>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int NoThreat = 65535;
// A neighbour whose flames come later than this is always worth stepping onto.
constexpr int SafeStepTime = 1000;
// Milliseconds to walk one cell at the base speed (0.05 cells a 20 ms tick).
constexpr int StepTime = 400;
constexpr qint64 CostLimit = std::numeric_limits<qint64>::max();

// Time the flames on the cell reached after the given steps must leave the bot.
int walkTime(int steps)
{
    return SafeStepTime + steps * StepTime;
}

int distance(const QPoint &a, const QPoint &b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

qint64 saturatingMultiply(qint64 a, qint64 b)
{
    if (a != 0 && b > CostLimit / a)
        return CostLimit;
    return a * b;
}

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
    astarMap = dynamic_cast<AStarMap *>(value);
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
    markHazard(x, y, ms, fieldCount);
}

void ProtoBot::markHazard(int x, int y, int ms, int fieldCount)
{
    if (!map || hazards.isEmpty())
        return;
    if (map->isInside(x, y))
        hazards[index(x, y)] = ms;
    const int reach = std::min(fieldCount, std::max(map->getWidth(), map->getHeight()));
    for (int d = 1; d <= reach; ++d) {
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
    escaping = results.escape;
    results = Results();
    bombSpot = QPoint(-1, -1);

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
        results.extras = collectExtras();
        if (!results.extras)
            results.attack = attackPlayers();
    }
    if (!results.escape && !results.extras && !results.attack)
        results.stones = updateBombStoneScore();

    results.attackPossible = canAttack();
    results.atBombSpot = atBombSpot();

    if (((results.stones && results.atBombSpot) || (results.attack && results.attackPossible))
        && map->bombsOf(playerId).size() < ownBombs) {
        options.append(new BotOption(new BotBombAction, 2));
        results.bombOption = true;
    }

    if (!results.escape && !results.extras && !results.stones && !results.bombOption && !results.attack) {
        QPoint target;
        if (roamTarget(cellX, cellY, target) && danger[index(target)] >= 0)
            danger[index(target)] = 2;
    }
}

void ProtoBot::markReachableCells()
{
    danger[index(cellX, cellY)] = 1;
    for (const QPoint &cell : map->reachableCells())
        danger[index(cell)] = 1;
}

void ProtoBot::markBombBlasts()
{
    for (const BotBombMapItem *bomb : map->bombsOf(-1)) {
        const QPoint origin(bomb->getX(), bomb->getY());
        danger[index(origin)] = -1;
        flameArms.visit(bomb, [this](const QPoint &cell) { danger[index(cell)] = -1; });
    }
}

void ProtoBot::updateHazards(int elapsed)
{
    for (int i = 0; i < hazards.size(); ++i) {
        if (hazards[i] <= 0)
            continue;
        hazards[i] = std::max(0, hazards[i] - elapsed);
        if (hazards[i] > 0)
            danger[i] = -1;
    }
}

void ProtoBot::updateBombTimers()
{
    const qint64 now = BotBombMapItem::now();
    times.fill(NoThreat);
    chainFinder.build();
    for (const QList<BotBombMapItem *> &chain : chainFinder.chains()) {
        qint64 t = NoThreat;
        for (const BotBombMapItem *bomb : chain)
            t = std::min(t, std::max<qint64>(0, fuseTime - (now - bomb->getCreationTime())));
        for (const BotBombMapItem *bomb : chain) {
            const QPoint origin(bomb->getX(), bomb->getY());
            times[index(origin)] = std::min<int>(times[index(origin)], t);
            flameArms.visit(bomb, [&](const QPoint &cell) { times[index(cell)] = std::min<int>(times[index(cell)], t); });
        }
    }
}

QVector<int> ProtoBot::threatGrid() const
{
    QVector<int> threat(danger.size(), 0);
    auto add = [&](int x, int y, int value) {
        if (map->isInside(x, y))
            threat[index(x, y)] += value;
    };
    for (const QPoint &cell : otherPlayerCells()) {
        add(cell.x(), cell.y(), 3);
        for (int d = 1; d <= 2; ++d) {
            const int value = d == 1 ? 2 : 1;
            add(cell.x() - d, cell.y(), value);
            add(cell.x() + d, cell.y(), value);
            add(cell.x(), cell.y() - d, value);
            add(cell.x(), cell.y() + d, value);
        }
    }
    for (const QPoint &cell : predictedPlayerCells())
        add(cell.x(), cell.y(), 2);
    return threat;
}

bool ProtoBot::findEscape()
{
    const QVector<int> threat = threatGrid();
    const QPoint own(cellX, cellY);
    bool found = keepEscape();

    QList<QPoint> neighbours;
    if (!found)
        for (const QPoint &cell : map->walkableNeighbours(own.x(), own.y()))
            if (danger[index(cell)] >= 0)
                neighbours.append(cell);
    if (!neighbours.isEmpty()) {
        std::stable_sort(neighbours.begin(), neighbours.end(), [&](const QPoint &a, const QPoint &b) {
            return threat[index(a)] > threat[index(b)];
        });
        escapePath = {neighbours.last()};
        found = true;
    } else if (!found) {
        const QList<QPoint> &reachable = map->reachableCells();
        const QList<QList<QPoint>> groups = {pointsWithinDistance(own, reachable, 5, 0),
                                             pointsWithinDistance(own, reachable, 10, 6)};
        for (const QList<QPoint> &group : groups) {
            bool qualified = false;
            int bestRisk = INT_MAX;
            qint64 bestCost = CostLimit;
            for (const QPoint &cell : group) {
                if (danger[index(cell)] < 0 || cell == own)
                    continue;
                qualified = true;
                const QList<QPoint> path = pathToCell(cell.x(), cell.y());
                if (path.isEmpty())
                    continue;
                qint64 cost = saturatingMultiply(countDangerous(path) + 1, path.size());
                for (const QPoint &step : path)
                    cost = saturatingMultiply(cost, threat[index(step)] + 1);
                // A way walked before its flames come beats any other, and one
                // that no other player can close beats the rest.
                const int risk = (inTime(path) ? 0 : 2) + (passesNearPlayer(path) ? 1 : 0);
                if (risk < bestRisk || (risk == bestRisk && cost < bestCost)) {
                    bestRisk = risk;
                    bestCost = cost;
                    escapePath = path;
                    found = true;
                }
                if (cost == 1 && risk == 0)
                    break;
            }
            if (qualified)
                break;
        }
    }
    if (found)
        for (const QPoint &cell : std::as_const(escapePath))
            if (cell != own)
                danger[index(cell)] = 2;
    return found;
}

// An escape under way is kept while its end stays safe and its way open, so
// that two ways of nearly the same cost cannot turn the bot back and forth
// inside the blast until the bomb goes off.
bool ProtoBot::keepEscape()
{
    if (!escaping || escapePath.isEmpty())
        return false;
    const QPoint own(cellX, cellY);
    QList<QPoint> rest = escapePath;
    const int reached = rest.indexOf(own);
    if (reached >= 0)
        rest = rest.mid(reached + 1);
    if (rest.isEmpty() || distance(rest.first(), own) != 1 || danger[index(rest.last())] < 0 || !inTime(rest))
        return false;
    for (const QPoint &cell : std::as_const(rest)) {
        const MapItem *item = map->getItem(cell.x(), cell.y());
        if (item && item->getType() != MapItem::Extra)
            return false;
    }
    escapePath = rest;
    return true;
}

// Whether the bot walks the path before its flames come: the first step must
// pass the walking rule's time, and each further cell takes one more step.
bool ProtoBot::inTime(const QList<QPoint> &path) const
{
    for (int k = 0; k < path.size(); ++k)
        if (times[index(path[k])] <= walkTime(k))
            return false;
    return true;
}

// A bomb laid now goes off with a lying chain whose flames reach its cell or
// whose bomb its own flames reach, so it can burn long before its fuse ends.
int ProtoBot::newBombTime() const
{
    const QPoint own(cellX, cellY);
    int t = std::min(fuseTime, times[index(own)]);
    for (const QPoint &cell : firstItemsInReach(own, ownFlames))
        if (map->getItem(cell.x(), cell.y())->getType() == MapItem::Bomb)
            t = std::min(t, times[index(cell)]);
    return t;
}

bool ProtoBot::escapeFallback()
{
    const QList<QPoint> &reachable = map->reachableCells();
    if (reachable.size() < 2 || reachable.size() > 4)
        return false;
    for (const QPoint &cell : reachable)
        if (danger[index(cell)] >= 0)
            return false;
    QPoint best(-1, -1);
    int bestTime = 0;
    for (const QPoint &cell : reachable) {
        if (times[index(cell)] > bestTime) {
            bestTime = times[index(cell)];
            best = cell;
        }
    }
    if (best.x() < 0 || best == QPoint(cellX, cellY))
        return false;
    const QList<QPoint> path = pathToCell(best.x(), best.y());
    if (path.isEmpty())
        return false;
    for (const QPoint &cell : path)
        if (cell != QPoint(cellX, cellY))
            danger[index(cell)] = 2;
    return true;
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

void ProtoBot::multiplyDanger(const QList<QPoint> &path, int factor)
{
    for (const QPoint &cell : path)
        danger[index(cell)] *= factor;
}

bool ProtoBot::collectExtras()
{
    map->updateReachableExtras();
    const QPoint own(cellX, cellY);
    QList<QPoint> candidates;
    if (extraTarget.x() >= 0) {
        const MapItem *item = map->getItem(extraTarget.x(), extraTarget.y());
        if (item && item->getType() == MapItem::Extra)
            candidates.append(extraTarget);
        else
            extraTarget = QPoint(-1, -1);
    }
    if (candidates.isEmpty())
        candidates = pointsWithinDistance(own, map->reachableExtras(), 8, 0);

    QList<QPoint> kept;
    for (const QPoint &cell : std::as_const(candidates)) {
        if (!isSafeApproach(cell.x(), cell.y()))
            continue;
        const QList<QPoint> path = pathToCell(cell.x(), cell.y());
        if (path.isEmpty() || pathHasDanger(path))
            continue;
        if (kept.isEmpty() || path.size() < kept.size())
            kept = path;
    }
    if (kept.isEmpty()) {
        extraTarget = QPoint(-1, -1);
        return false;
    }
    extraTarget = kept.last();
    multiplyDanger(kept, extraPathFactor);
    return true;
}

QList<int> ProtoBot::freeDirections(const QPoint &cell) const
{
    QList<int> free;
    for (int direction = 0; direction < steps.size(); ++direction) {
        const QPoint next = cell + steps[direction];
        if (!map->isInside(next.x(), next.y()))
            continue;
        const MapItem *item = map->getItem(next.x(), next.y());
        if (!item || !item->isBlocking())
            free.append(direction);
    }
    return free;
}

void ProtoBot::collectRun(QPoint cell, int direction, QList<QPoint> &run, QPoint &deadEnd, bool &haveDeadEnd) const
{
    const int opposite = direction ^ 1;
    forever {
        const QList<int> free = freeDirections(cell);
        if (free.size() == 1) {
            if (!haveDeadEnd) {
                deadEnd = cell;
                haveDeadEnd = true;
            }
            return;
        }
        if (free.size() == 2 && free.contains(direction) && free.contains(opposite)) {
            run.append(cell);
            cell += steps[direction];
            continue;
        }
        return;
    }
}

QList<QPoint> ProtoBot::corridorExit(int x, int y) const
{
    const QPoint end(x, y);
    const QList<int> free = freeDirections(end);
    QList<QPoint> run;
    QPoint deadEnd;
    bool haveDeadEnd = false;
    if (free.size() == 1) {
        deadEnd = end;
        haveDeadEnd = true;
        collectRun(end + steps[free[0]], free[0], run, deadEnd, haveDeadEnd);
    } else if (free.size() == 2 && (free[0] ^ 1) == free[1]) {
        collectRun(end + steps[free[0]], free[0], run, deadEnd, haveDeadEnd);
        collectRun(end + steps[free[1]], free[1], run, deadEnd, haveDeadEnd);
    } else {
        return {};
    }
    if (run.isEmpty() || !haveDeadEnd)
        return {};
    QList<QPoint> result{deadEnd};
    result.append(run);
    const int k = result.size();
    const QPoint delta = result[1] - deadEnd;
    const QPoint sign((delta.x() > 0) - (delta.x() < 0), (delta.y() > 0) - (delta.y() < 0));
    result.append(deadEnd + sign * k);
    return result;
}

bool ProtoBot::isSafeApproach(int x, int y) const
{
    const QList<QPoint> corridor = corridorExit(x, y);
    if (corridor.isEmpty())
        return true;
    for (const QPoint &cell : otherPlayerCells())
        if (distance(cell, corridor.last()) <= 1)
            return false;
    return true;
}

bool ProtoBot::attackPlayers()
{
    if (ownDisease == Constants::SkullNoBombs || !map->canLayBomb(playerId, ownBombs))
        return false;
    enemyCells = otherPlayerCells();
    const QPoint own(cellX, cellY);
    bool found = false;
    int shortest = INT_MAX;
    for (const QPoint &cell : map->reachableCells()) {
        if (!enemyCells.contains(cell))
            continue;
        const QList<QPoint> path = pathToCell(cell.x(), cell.y());
        // An enemy behind a blast is no target: waiting for the flames wastes the turn.
        if (path.size() >= shortest || pathHasDanger(path.mid(0, path.size() - 1)))
            continue;
        // Two on one cell without a way out would wait on each other for good.
        if (path.isEmpty() && !isAttackPossible())
            continue;
        shortest = path.size();
        found = true;
        attackPath.clear();
        if (path.isEmpty()) {
            attackPath = {own};
            break;
        }
        attackPath = path;
        if (path.size() == 1)
            break;
    }
    // The path of an earlier think must not steer the bot once no enemy is left to attack.
    if (!found)
        return false;
    for (const QPoint &cell : std::as_const(attackPath))
        if (cell != own)
            danger[index(cell)] *= attackPathFactor;
    return true;
}

QList<QPoint> ProtoBot::escapeCells(int x, int y, int reach, const QList<QPoint> &cells) const
{
    QList<QPoint> result;
    for (const QPoint &cell : cells) {
        if (danger[index(cell)] < 0 || cell == QPoint(x, y))
            continue;
        const bool onCross = (cell.x() == x && std::abs(cell.y() - y) <= reach)
            || (cell.y() == y && std::abs(cell.x() - x) <= reach);
        if (!onCross)
            result.append(cell);
    }
    return result;
}

bool ProtoBot::isAttackPossible()
{
    const QPoint own(cellX, cellY);
    const QList<QPoint> candidates =
        pointsWithinDistance(own, escapeCells(own.x(), own.y(), ownFlames, map->reachableCells()), 5, 0);
    const int burns = newBombTime();
    for (const QPoint &cell : candidates) {
        const QList<QPoint> path = pathToCell(cell.x(), cell.y());
        if (!path.isEmpty() && !pathHasDanger(path) && !passesNearPlayer(path)
            && burns > walkTime(path.size() - 1))
            return true;
    }
    return false;
}

bool ProtoBot::canAttack()
{
    if (ownDisease == Constants::SkullNoBombs || !map->canLayBomb(playerId, ownBombs))
        return false;
    return map->inLineOfFire(cellX, cellY, ownFlames, enemyCells) && isAttackPossible();
}

bool ProtoBot::atBombSpot()
{
    if (bombSpot != QPoint(cellX, cellY))
        return false;
    const bool centred = x > cellX + 0.05f && x < cellX + 0.95f && y > cellY + 0.05f && y < cellY + 0.95f;
    return centred && isAttackPossible();
}

bool ProtoBot::updateBombStoneScore()
{
    if (ownDisease == Constants::SkullNoBombs)
        return false;
    const int f = ownFlames;
    const QPoint own(cellX, cellY);
    const QList<QPoint> &reachable = map->reachableCells();
    // Stones that bombs already lying will break are not worth another bomb.
    const QVector<int> doomed = map->stoneBlastGrid();
    QList<ScoredCell> candidates;
    if (stoneTarget.x() >= 0 && reachable.contains(stoneTarget)
        && liveStonesHit(stoneTarget, f, doomed) == stoneTargetCount) {
        candidates.append({stoneTarget.x(), stoneTarget.y(), stoneTargetCount});
    } else {
        for (const QPoint &cell : reachable) {
            const int score = liveStonesHit(cell, f, doomed);
            if (score > 0 && isSafeApproach(cell.x(), cell.y()))
                candidates.append({cell.x(), cell.y(), score + (cell == previousBombSpot ? 1 : 0)});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const ScoredCell &a, const ScoredCell &b) { return a.score > b.score; });
    if (!candidates.isEmpty()) {
        const int ownScore = liveStonesHit(own, f, doomed);
        if (ownScore >= candidates.first().score)
            candidates.prepend({own.x(), own.y(), ownScore});
    }

    int searches = 0;
    bool warned = false;
    QPoint spot(-1, -1);
    for (const ScoredCell &candidate : std::as_const(candidates)) {
        const QPoint c(candidate.x, candidate.y);
        if (candidates.size() >= 10 && distance(c, own) > 5 && c != previousBombSpot)
            continue;
        QList<ScoredCell> exits;
        for (const QPoint &cell : escapeCells(c.x(), c.y(), f, reachable))
            exits.append({cell.x(), cell.y(), -distance(cell, c)});
        std::stable_sort(exits.begin(), exits.end(),
                         [](const ScoredCell &a, const ScoredCell &b) { return a.score > b.score; });
        if (exits.size() > 32)
            exits.erase(exits.begin() + 32, exits.end());
        for (const ScoredCell &exit : std::as_const(exits)) {
            if (++searches > 300 && !warned) {
                qWarning("ProtoBot::updateBombStoneScore(): cpu usage exceeded");
                warned = true;
            }
            const QList<QPoint> away = pathBetween(c, QPoint(exit.x, exit.y));
            if (away.isEmpty() || pathHasDanger(away))
                continue;
            if (c == own) {
                spot = c;
                break;
            }
            const QList<QPoint> there = pathToCell(c.x(), c.y());
            if (there.isEmpty()) {
                qDebug("ProtoBot::updateBombStoneScore(): path finding failed finding a path from (%d;%d) to (%d;%d)",
                       own.x(), own.y(), c.x(), c.y());
                continue;
            }
            // Waiting behind a blast for this spot wastes the turn; another spot may be open.
            if (pathHasDanger(there))
                break;
            multiplyDanger(there, stonePathFactor);
            spot = c;
            break;
        }
        if (spot.x() >= 0)
            break;
    }
    if (spot.x() < 0) {
        stoneTarget = QPoint(-1, -1);
        stoneTargetCount = -1;
        return false;
    }
    bombSpot = spot;
    stoneTarget = spot;
    stoneTargetCount = liveStonesHit(spot, f, doomed);
    return true;
}

int ProtoBot::liveStonesHit(const QPoint &cell, int reach, const QVector<int> &doomed) const
{
    int stones = 0;
    for (const QPoint &hit : firstItemsInReach(cell, reach))
        if (map->getItem(hit.x(), hit.y())->getType() == MapItem::Stone && doomed[index(hit)] != -1)
            ++stones;
    return stones;
}

// The first item in each direction that flames of the given reach from the cell meet.
QList<QPoint> ProtoBot::firstItemsInReach(const QPoint &cell, int reach) const
{
    QList<QPoint> hits;
    for (const QPoint &step : steps) {
        for (int d = 1; d <= reach; ++d) {
            const QPoint next = cell + step * d;
            if (!map->isInside(next.x(), next.y()))
                break;
            if (map->getItem(next.x(), next.y())) {
                hits.append(next);
                break;
            }
        }
    }
    return hits;
}

bool ProtoBot::roamTarget(int cx, int cy, QPoint &target) const
{
    const QPoint own(cx, cy);
    for (int x = cx - 5; x <= cx + 5; ++x) {
        for (int y = cy - 5; y <= cy + 5; ++y) {
            if (!map->isInside(x, y) || distance(QPoint(x, y), own) > 5)
                continue;
            const MapItem *item = map->getItem(x, y);
            if (item && item->getType() != MapItem::Block)
                return false;
        }
    }
    const QList<QPoint> players = otherPlayerCells();
    for (const QPoint &cell : players)
        if (distance(cell, own) < 5)
            return false;

    auto lastRowItem = [&](int type, QPoint &goal) {
        for (int y = map->getHeight() - 1; y >= 0; --y) {
            for (int x = 0; x < map->getWidth(); ++x) {
                const MapItem *item = map->getItem(x, y);
                if (item && item->getType() == type) {
                    goal = QPoint(x, y);
                    return true;
                }
            }
        }
        return false;
    };
    QPoint goal;
    if (!lastRowItem(MapItem::Extra, goal) && !lastRowItem(MapItem::Stone, goal)) {
        if (players.isEmpty())
            return false;
        goal = players.first();
    }

    QPoint next = own;
    if (goal.y() < cy && map->isInside(cx, cy - 1)) {
        next = !map->isBlocked(cx, cy - 1) ? QPoint(cx, cy - 1) : QPoint(goal.x() > cx ? cx + 1 : cx - 1, cy);
    } else if (goal.y() > cy && map->isInside(cx, cy + 1)) {
        next = !map->isBlocked(cx, cy + 1) ? QPoint(cx, cy + 1) : QPoint(goal.x() > cx ? cx + 1 : cx - 1, cy);
    } else if (goal.x() < cx && map->isInside(cx - 1, cy)) {
        next = !map->isBlocked(cx - 1, cy) ? QPoint(cx - 1, cy) : QPoint(cx, goal.y() > cy ? cy + 1 : cy - 1);
    } else if (goal.x() > cx && map->isInside(cx + 1, cy)) {
        next = !map->isBlocked(cx + 1, cy) ? QPoint(cx + 1, cy) : QPoint(cx, goal.y() > cy ? cy + 1 : cy - 1);
    }
    // A sidestep at the edge of the field leads nowhere.
    if (!map->isInside(next.x(), next.y()))
        return false;
    target = next;
    return true;
}

void ProtoBot::addWalkOptions()
{
    const QPoint own(cellX, cellY);
    const QList<QPoint> free = map->freeNeighbours(own.x(), own.y());
    if (free.isEmpty()) {
        QPoint cell;
        if (kickEscape(cell)) {
            targetX = cell.x();
            targetY = cell.y();
            options.append(new BotOption(walkTowardTarget(), 1));
        }
        return;
    }
    int best = danger[index(own)];
    bool better = false;
    for (const QPoint &cell : free) {
        if (danger[index(cell)] > best) {
            best = danger[index(cell)];
            better = true;
        }
    }
    QList<QPoint> candidates;
    for (const QPoint &cell : free)
        if (danger[index(cell)] == best)
            candidates.append(cell);
    if (!candidates.isEmpty()) {
        if (!candidates.contains(previousChoice))
            previousChoice = candidates[Random::next() % candidates.size()];
        targetX = previousChoice.x();
        targetY = previousChoice.y();
    }
    const bool centring = results.stones && !results.atBombSpot && bombSpot == own;
    if (!better && !centring)
        return;
    const QPoint target(targetX, targetY);
    if (!map->isInside(target.x(), target.y()))
        return;
    if (times[index(target)] > SafeStepTime || times[index(target)] >= times[index(own)])
        options.append(new BotOption(walkTowardTarget(), 1));
}

bool ProtoBot::kickEscape(QPoint &cell) const
{
    if (!ownKick)
        return false;
    const QPoint own(cellX, cellY);
    for (const QPoint &step : steps) {
        const QPoint next = own + step;
        const QPoint beyond = own + step * 2;
        if (!map->isInside(next.x(), next.y()) || !map->isInside(beyond.x(), beyond.y()))
            continue;
        const MapItem *item = map->getItem(next.x(), next.y());
        if (item && item->getType() == MapItem::Bomb && !map->getItem(beyond.x(), beyond.y())) {
            cell = next;
            return true;
        }
    }
    return false;
}

BotAction *ProtoBot::walkTowardTarget() const
{
    auto *action = new BotWalkAction;
    action->setKeys(keysTowardTarget());
    return action;
}
