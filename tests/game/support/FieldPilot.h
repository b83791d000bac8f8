#pragma once

#include <QList>
#include <QPoint>

#include <functional>
#include <optional>

class FuselingClient;
class GameDrawable;
class MapItem;

// Steers the client's own player over the real protocol, by its key presses
// alone, on the field as the scene knows it: walks, lays bombs where their
// flames reach what the test wants and hides from them. Every wait is for a
// packet's effect on the client or the scene.
class FieldPilot
{
public:
    // Where a bomb goes, where its owner waits for it and what its flames reach.
    struct Plan
    {
        QPoint bomb;
        QPoint hide;
        QList<QPoint> stones;
        QList<QPoint> extras;
        int walk = 0;
    };

    FieldPilot(FuselingClient &client, const GameDrawable &scene, int width, int height);

    QPoint ownCell() const;
    // Walks there round blocks, stones, bombs and extras other than the target's;
    // false when there is no way or the player does not get there.
    bool walkTo(QPoint cell);
    // Lays a bomb on the own cell; the bomb as the scene shows it.
    MapItem *layBomb();
    // The reachable bomb place the score likes best (above 0), nearer first.
    std::optional<Plan> plan(const std::function<int(const Plan &)> &score) const;
    // Lays the planned bomb, waits in its hiding cell and returns once the
    // stones and extras its flames reach are gone from the scene.
    bool carryOut(const Plan &plan);
    // Cells of the extras the scene shows.
    QList<QPoint> extras() const;
    MapItem *itemAt(QPoint cell, int type) const;

private:
    // The server's last word on the own player is that it stands still.
    bool atRest() const;
    bool inside(QPoint cell) const;
    // Blocks and stones stop a walk; bombs and extras too, but in the exception's cell.
    bool walkable(QPoint cell, QPoint exception) const;
    // Steps from the start to every cell reached, -1 where none leads.
    QList<int> distances(QPoint from, QPoint exception) const;
    QList<QPoint> path(QPoint from, QPoint to) const;
    // The cells a bomb there burns with the own flame range, and what stops its arms.
    void flames(Plan &plan, QList<QPoint> *burnt) const;
    void hold(int key);

    FuselingClient &m_client;
    const GameDrawable &m_scene;
    int m_width;
    int m_height;
    int m_heldKey;
};
