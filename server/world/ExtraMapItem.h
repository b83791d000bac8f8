#ifndef FUSELING_EXTRAMAPITEM_H
#define FUSELING_EXTRAMAPITEM_H

#include "server/world/MapItem.h"

#include <QElapsedTimer>
#include <QList>

// An extra a player can pick up. Its age, counted from the moment flames
// uncover it, decides which disease a skull hands out.
class ExtraMapItem : public MapItem
{
    Q_OBJECT

public:
    ExtraMapItem(int appearance, int extraType, int x, int y);
    // A receiver's copy keeps no skull list: only the server's own extras carry one.
    ExtraMapItem(const Origin &origin, int extraType);

    int getExtraType() const;
    QList<int> getSkullTypes() const;
    void setSkullTypes(const QList<int> &skullTypes);

    void startAge();
    // Seconds since startAge(); 0 while the age clock has not been started.
    float getAge() const;

private:
    int m_extraType;
    QElapsedTimer m_age;
    QList<int> m_skullTypes;
};

#endif
