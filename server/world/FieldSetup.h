#ifndef FUSELING_FIELDSETUP_H
#define FUSELING_FIELDSETUP_H

#include <QList>
#include <QPoint>

class Map;

// What a field of one size holds: its cells, stones, start cells and how its
// extras split between the enabled kinds.
class FieldSetup
{
public:
    // An unknown dimension gives an empty 0 x 0 field without start cells.
    FieldSetup(int dimension, bool bombs, bool flames, bool speedups, bool kicks, bool skulls);

    int getWidth() const;
    int getHeight() const;
    int getStones() const;
    int getExtras() const;
    const QList<QPoint> &getStartPositions() const;

    int getBombExtras() const;
    int getFlameExtras() const;
    int getSpeedupExtras() const;
    int getKickExtras() const;
    int getSkullExtras() const;

    // A freshly generated field; the caller owns it.
    Map *createMap() const;

private:
    void distributeExtras(bool bombs, bool flames, bool speedups, bool kicks, bool skulls);

    int m_width = 0;
    int m_height = 0;
    int m_stones = 0;
    int m_extras = 0;
    QList<QPoint> m_startPositions;
    int m_bombExtras = 0;
    int m_flameExtras = 0;
    int m_speedupExtras = 0;
    int m_kickExtras = 0;
    int m_skullExtras = 0;
};

#endif
