#ifndef FUSELING_COLLISIONDETECTION_H
#define FUSELING_COLLISIONDETECTION_H

#include <QObject>

class Game;
class MapItem;
class Player;

// One tick of a player's movement: keys become a step, the step is tested
// against the field and kept on the lanes through the cell centres, and the
// figure turns toward where it goes.
class CollisionDetection : public QObject
{
    Q_OBJECT

public:
    explicit CollisionDetection(QObject *parent = nullptr);

    void movePlayer(Player *player);

public slots:
    void setGame(Game *game);

signals:
    void playerKicksBomb(Player *player, MapItem *item, bool verticallyKicked, int keysPressed);
    void playerIdle(qint8 directions, Player *player);
    void playerMove(Player *player, float assignedXPos, float assignedYPos, qint8 directions);
    void playerPositionChanged(int id, float x, float y);

private:
    struct Step
    {
        float x;
        float y;
        int cellX;
        int cellY;
        bool inX;
        bool inY;
    };

    struct Move
    {
        Step step;
        int keys;
        int used;
        bool movingX;
        bool movingY;
        bool blockedVertical;
        bool blockedHorizontal;
    };

    Move probeMove(Player *player);
    bool adjust(const Player *player, const Move &move, float &ax, float &ay) const;
    void report(Player *player, const Move &move, bool adjusted, float ax, float ay);

    // Of two opposite directions held together, the one the step takes:
    // down over up, right over left.
    static int winningKeys(int keys);
    Step stepTarget(const Player *player, int keys) const;
    bool isBlocked(float x, float y, int keys, bool vertical, int cellX, int cellY, MapItem **item = nullptr) const;
    float centreStep(const Player *player, float fraction, float coordinate, bool movingAcross,
                     bool blockedAcross) const;
    bool applyRotation(Player *player, int keys, bool hasPosition, float x, float y);
    bool isFree(int x, int y) const;
    int cornerHelp(const Player *player, int keys) const;

    Game *game = nullptr;
};

#endif
