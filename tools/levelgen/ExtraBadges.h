#pragma once

#include "server/common/Constants.h"

#include <QList>

// The badge on each kind of extra's texture, by its kind.
class ExtraBadges {
public:
    struct Badge {
        Constants::ExtraType type;
        // 0xRRGGBB.
        unsigned background;
        unsigned symbol;
    };

    static const QList<Badge> &all();
    static const Badge *find(int type);
};
