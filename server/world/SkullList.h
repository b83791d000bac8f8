#ifndef FUSELING_SKULLLIST_H
#define FUSELING_SKULLLIST_H

#include <QList>

// The process-wide list of diseases a skull extra carries. Every new game sets
// it again, possibly on another thread than the one generating a field.
class SkullList
{
public:
    static void set(const QList<int> &skullTypes);
    static QList<int> get();
};

#endif
