/*
 * Plans and plays bomb moves for the client's player by pressing keys and watching the results.
 * Positions come from the client, while blocks, bombs and extras come from the scene. plan floods
 * the field from the player's cell, works out flames and a hiding cell for each reachable place
 * and lets the caller score them; carryOut then walks, lays, hides and waits. The waits run the
 * event loop, so the field can change during them, and walkTo looks for a new path after each
 * cell. The held key is remembered between calls so that presses and releases stay paired.
 */
#include "FieldPilot.h"

#include "client/FuselingClient.h"
#include "game/GameDrawable.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"
#include "tests/common/WaitCeiling.h"

#include <QQueue>
#include <QTest>

#include <cmath>

namespace {
// The flame range every player starts a round with.
const int Range = 2;
// The farthest hiding cell, in steps: reached well within a fuse.
const int MostHidingSteps = 3;
// The two arrays share their order: entry i of one is the step that key i of the other makes. Up
// is -1 because y grows downwards.
const QPoint Steps[] = {QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0)};
const int StepKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
// Enough key changes for any walk over the field, even one that overshoots at every turn.
const int MostMoves = 200;
} // namespace

FieldPilot::FieldPilot(FuselingClient &client, const GameDrawable &scene, int width, int height)
    : m_client(client)
    , m_scene(scene)
    , m_width(width)
    , m_height(height)
    , m_heldKey(0)
{
}

QPoint FieldPilot::ownCell() const
{
    const PlayerInfo *own = m_client.ownPlayerInfo();
    // (-1, -1) lies outside the field, so path and plan turn it away without a check of their own.
    if (!own)
        return QPoint(-1, -1);
    // floor, not a plain cast, keeps a position of -0.5 in cell -1 instead of moving it to 0.
    return QPoint(int(std::floor(own->getX())), int(std::floor(own->getY())));
}

bool FieldPilot::atRest() const
{
    const PlayerInfo *own = m_client.ownPlayerInfo();
    return own && own->getDirectionX() == 0.0f && own->getDirectionY() == 0.0f;
}

MapItem *FieldPilot::itemAt(QPoint cell, int type) const
{
    for (MapItem *item : m_scene.knownItems()) {
        if (item->getType() == type && item->getX() == cell.x() && item->getY() == cell.y())
            return item;
    }
    return nullptr;
}

QList<QPoint> FieldPilot::extras() const
{
    QList<QPoint> cells;
    for (MapItem *item : m_scene.knownItems()) {
        if (item->getType() == MapItem::Extra)
            cells.append(QPoint(item->getX(), item->getY()));
    }
    return cells;
}

bool FieldPilot::inside(QPoint cell) const
{
    return cell.x() >= 0 && cell.y() >= 0 && cell.x() < m_width && cell.y() < m_height;
}

bool FieldPilot::walkable(QPoint cell, QPoint exception) const
{
    // The bounds test comes first because the grid may be asked only about cells inside it.
    if (!inside(cell) || m_scene.grid().at(cell.x(), cell.y()))
        return false;
    // The own bomb's cell is left freely; walking over an extra collects it.
    return cell == exception || (!itemAt(cell, MapItem::Bomb) && !itemAt(cell, MapItem::Extra));
}

QList<int> FieldPilot::distances(QPoint from, QPoint exception) const
{
    // A breadth-first flood: cells leave the queue in order of distance, so the first number a
    // cell gets is its shortest. The start must be inside the field, but it is not tested for
    // being walkable, so it may hold a bomb or an extra.
    QList<int> steps(m_width * m_height, -1);
    QQueue<QPoint> open;
    steps[from.x() + from.y() * m_width] = 0;
    open.enqueue(from);
    while (!open.isEmpty()) {
        const QPoint cell = open.dequeue();
        for (const QPoint &step : Steps) {
            const QPoint next = cell + step;
            if (!walkable(next, exception) || steps[next.x() + next.y() * m_width] >= 0)
                continue;
            steps[next.x() + next.y() * m_width] = steps[cell.x() + cell.y() * m_width] + 1;
            open.enqueue(next);
        }
    }
    return steps;
}

QList<QPoint> FieldPilot::path(QPoint from, QPoint to) const
{
    if (!inside(from) || !inside(to))
        return {};
    // Walked back from the goal along falling distances.
    const QList<int> steps = distances(to, from);
    if (steps[from.x() + from.y() * m_width] < 0)
        return {};
    QList<QPoint> cells{from};
    QPoint cell = from;
    // A cell at distance 3 has a neighbour at 2, and so on down to the goal at 0, so the loop
    // ends. Unreached cells hold -1, which never matches before the goal.
    while (cell != to) {
        for (const QPoint &step : Steps) {
            const QPoint next = cell + step;
            if (inside(next) && steps[next.x() + next.y() * m_width] == steps[cell.x() + cell.y() * m_width] - 1) {
                cell = next;
                break;
            }
        }
        cells.append(cell);
    }
    return cells;
}

void FieldPilot::hold(int key)
{
    if (key == m_heldKey)
        return;
    // The old key is released before the new one is pressed, so no two directions are down
    // together. Key 0 means none.
    if (m_heldKey)
        m_client.processKeyReleased(m_heldKey);
    if (key)
        m_client.processKeyPressed(key);
    m_heldKey = key;
}

bool FieldPilot::walkTo(QPoint cell)
{
    for (int move = 0; move < MostMoves; ++move) {
        const QPoint here = ownCell();
        if (here == cell) {
            hold(0);
            // The release reaches the server late on a busy machine: the walk
            // ends where the player comes to rest, or goes on from there.
            if (!QTest::qWaitFor([this] { return atRest(); }, WaitCeiling))
                return false;
            if (ownCell() == cell)
                return true;
            continue;
        }
        const QList<QPoint> way = path(here, cell);
        // The path includes the starting cell, so a usable one has at least two entries; the case
        // of being there already was handled above.
        if (way.size() < 2) {
            hold(0);
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            // Just one step leads to the next cell. On a straight stretch the key stays the same
            // and hold does nothing, so the player keeps moving.
            if (here + Steps[i] == way[1])
                hold(StepKeys[i]);
        }
        if (!QTest::qWaitFor([&] { return ownCell() != here; }, WaitCeiling)) {
            hold(0);
            return false;
        }
    }
    hold(0);
    return false;
}

MapItem *FieldPilot::layBomb()
{
    hold(0);
    // The cell is noted before the key press, and the bomb is then looked for there even if the
    // player moves.
    const QPoint cell = ownCell();
    m_client.processKeyPressed(Qt::Key_Space);
    m_client.processKeyReleased(Qt::Key_Space);
    MapItem *bomb = nullptr;
    return QTest::qWaitFor([&] { return (bomb = itemAt(cell, MapItem::Bomb)) != nullptr; }, WaitCeiling) ? bomb
                                                                                                         : nullptr;
}

void FieldPilot::flames(Plan &plan, QList<QPoint> *burnt) const
{
    // With a range of 2 and open arms this makes at most 9 cells: the bomb's own and two in each
    // direction.
    burnt->append(plan.bomb);
    for (const QPoint &step : Steps) {
        for (int d = 1; d <= Range; ++d) {
            const QPoint cell = plan.bomb + step * d;
            if (!inside(cell))
                break;
            // The cell that stops an arm is burnt too, so it is added before the tests that end
            // the arm.
            burnt->append(cell);
            // Whatever stands in the grid stops the arm, but only a stone is noted as something to
            // wait for.
            if (MapItem *item = m_scene.grid().at(cell.x(), cell.y())) {
                if (item->getType() == MapItem::Stone)
                    plan.stones.append(cell);
                break;
            }
            if (itemAt(cell, MapItem::Bomb))
                break;
            if (itemAt(cell, MapItem::Extra)) {
                plan.extras.append(cell);
                break;
            }
        }
    }
}

std::optional<FieldPilot::Plan> FieldPilot::plan(const std::function<int(const Plan &)> &score) const
{
    const QPoint start = ownCell();
    if (!inside(start))
        return std::nullopt;
    // The exception (-1, -1) matches no cell on the field, so bombs and extras block everywhere.
    // The player's own cell has distance 0 and is a candidate too.
    const QList<int> walks = distances(start, QPoint(-1, -1));
    std::optional<Plan> best;
    int bestScore = 0;
    for (int i = 0; i < walks.size(); ++i) {
        if (walks[i] < 0)
            continue;
        Plan candidate;
        // Cells are numbered row by row: in a field 15 wide, index 17 is (2, 1).
        candidate.bomb = QPoint(i % m_width, i / m_width);
        candidate.walk = walks[i];
        QList<QPoint> burnt;
        flames(candidate, &burnt);
        const QList<int> ways = distances(candidate.bomb, QPoint(-1, -1));
        int nearest = MostHidingSteps + 1;
        for (int j = 0; j < ways.size(); ++j) {
            const QPoint cell(j % m_width, j / m_width);
            // The bomb's own cell has distance 0 and is ruled out. The limit starts at 4, so a
            // hiding cell is at most 3 steps away, and the first of equally near ones is kept.
            if (ways[j] > 0 && ways[j] < nearest && !burnt.contains(cell)) {
                nearest = ways[j];
                candidate.hide = cell;
            }
        }
        if (nearest > MostHidingSteps)
            continue;
        const int s = score(candidate);
        // Since the best score starts at 0, a place needs more than that to be taken. On a tie the
        // shorter walk wins: a score of 3 after 2 steps replaces a 3 after 5.
        if (s > bestScore || (s == bestScore && best && candidate.walk < best->walk)) {
            bestScore = s;
            best = candidate;
        }
    }
    if (bestScore <= 0)
        return std::nullopt;
    return best;
}

bool FieldPilot::carryOut(const Plan &plan)
{
    // The order matters: the first step that fails skips the rest, so no bomb is laid away from
    // its planned cell.
    if (!walkTo(plan.bomb) || !layBomb() || !walkTo(plan.hide)) {
        qWarning("FieldPilot: stuck at %d,%d on the way to bomb %d,%d and hide %d,%d", ownCell().x(), ownCell().y(),
                 plan.bomb.x(), plan.bomb.y(), plan.hide.x(), plan.hide.y());
        return false;
    }
    const PlayerInfo *own = m_client.ownPlayerInfo();
    return QTest::qWaitFor([&] {
        // While the bomb is still there nothing has burnt, so the targets are looked at only after
        // it is gone. The player must also have survived for the plan to count as done.
        if (itemAt(plan.bomb, MapItem::Bomb))
            return false;
        for (const QPoint &stone : plan.stones) {
            if (m_scene.grid().at(stone.x(), stone.y()))
                return false;
        }
        for (const QPoint &extra : plan.extras) {
            if (itemAt(extra, MapItem::Extra))
                return false;
        }
        return true;
    }, WaitCeiling) && own && !own->isKilled();
}
