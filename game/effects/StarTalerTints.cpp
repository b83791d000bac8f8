/*
 * Keeps one table of star tints, built on the first call of all() and alive until exit, so the
 * entries find() looks up in it can be held by pointer.
 */
#include "game/effects/StarTalerTints.h"

#include "server/common/ExtraKinds.h"

const QList<StarTalerTints::Tint> &StarTalerTints::all()
{
    static const QList<Tint> tints = {
        {Constants::ExtraBomb, Vector(0.047f, 0.49f, 0.012f)},
        {Constants::ExtraFlame, Vector(1.0f, 0.518f, 0.0f)},
        {Constants::ExtraSpeedup, Vector(0.0f, 0.588f, 1.0f)},
        {Constants::ExtraKick, Vector(0.635f, 0.0f, 1.0f)},
        {Constants::ExtraSkull, Vector(0.0f, 0.0f, 0.0f)},
    };
    return tints;
}

const StarTalerTints::Tint *StarTalerTints::find(int type)
{
    return ExtraKinds::entryOf(all(), type);
}
