#ifndef FUSELING_EXTRAKINDS_H
#define FUSELING_EXTRAKINDS_H

#include "server/common/ExtraKind.h"

#include <QList>

// The table of the kinds of extras, in the order of their bits.
class ExtraKinds {
public:
    static const QList<ExtraKind> &all();
    // Null for a type that is no kind of extra.
    static const ExtraKind *find(int type);
    // Every kind's bit.
    static int allTypes();
    static QList<ExtraKind> inRoundingOrder();

    // The entry of a table keyed by kind (each entry naming its kind by `type`); null when it has none.
    template <typename Entry> static const Entry *entryOf(const QList<Entry> &table, int type)
    {
        for (const Entry &entry : table) {
            if (entry.type == type)
                return &entry;
        }
        return nullptr;
    }
};

#endif
