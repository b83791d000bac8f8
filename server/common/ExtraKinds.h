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
    static QList<ExtraKind> inMaterialOrder();
};

#endif
