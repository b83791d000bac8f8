#pragma once

#include "engine/core/Vector.h"
#include "server/common/Constants.h"

#include <QList>

// The colour of the stars that fly up where a player takes an extra, by its kind.
class StarTalerTints {
public:
    struct Tint {
        Constants::ExtraType type;
        // Red, green, blue, each 0 to 1.
        Vector colour;
    };

    static const QList<Tint> &all();
    static const Tint *find(int type);
};
