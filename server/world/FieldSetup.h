#ifndef FUSELING_FIELDSETUP_H
#define FUSELING_FIELDSETUP_H

#include <QList>
#include <QMap>
#include <QPoint>

class Map;

// What a field of one size holds: its cells, stones, start cells and how its
// extras split between the enabled kinds.
class FieldSetup
{
public:
    // An unknown dimension gives an empty 0 x 0 field without start cells. The
    // extras are a mask of Constants::ExtraType bits, the kinds enabled.
    FieldSetup(int dimension, int extras);

    int getWidth() const;
    int getHeight() const;
    int getStones() const;
    int getExtras() const;
    const QList<QPoint> &getStartPositions() const;

    // How many extras of that Constants::ExtraType the field hides.
    int getExtraCount(int type) const;

    // A freshly generated field; the caller owns it.
    Map *createMap() const;

private:
    void distributeExtras(int extras);

    int m_width = 0;
    int m_height = 0;
    int m_stones = 0;
    int m_extras = 0;
    QList<QPoint> m_startPositions;
    // By Constants::ExtraType.
    QMap<int, int> m_extraCounts;
};

#endif
