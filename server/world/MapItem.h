#ifndef FUSELING_MAPITEM_H
#define FUSELING_MAPITEM_H

#include <QObject>

// One occupant of a field cell. Items made here number themselves from one
// process-wide counter; copies built from packets keep the sender's id.
class MapItem : public QObject
{
    Q_OBJECT

public:
    enum Type { Block = 0, Bomb = 1, Extra = 2, Stone = 3 };

    // What a copy takes over from an item another peer made.
    struct Origin
    {
        int type;
        int uniqueId;
        int appearance;
        int x;
        int y;
    };

    MapItem(int type, int appearance, bool blocking, bool destructible, int x, int y);
    // A receiver's copy: its flags follow from the type alone.
    explicit MapItem(const Origin &origin);

    int getType() const;
    int getUniqueId() const;
    void setUniqueId(int id);
    int getAppearance() const;
    bool isBlocking() const;
    bool isDestructible() const;
    int getX() const;
    void setX(int x);
    int getY() const;
    void setY(int y);
    bool isDestroyed() const;
    void setDestroyed(bool destroyed);
    int getDestroyDirection() const;
    void setDestroyDirection(int direction);

private:
    int m_type;
    int m_uniqueId;
    int m_appearance;
    bool m_blocking;
    bool m_destructible;
    int m_x;
    int m_y;
    bool m_destroyed = false;
    int m_destroyDirection = -1;
};

#endif
