/*
 * Holds the one table of extra kinds and answers from it: lookup by bit, the mask of known bits,
 * and a copy sorted by rounding rank. A kind added to the table reaches all three.
 */
#include "server/common/ExtraKinds.h"

#include <algorithm>

const QList<ExtraKind> &ExtraKinds::all()
{
    static const QList<ExtraKind> kinds = {
        {Constants::ExtraBomb, "bomb", "extrabombs", true, 30, 0},
        {Constants::ExtraFlame, "flame", "extraflames", true, 30, 1},
        {Constants::ExtraSpeedup, "speedup", "extraspeedups", false, 15, 3},
        {Constants::ExtraKick, "kick", "extrakicks", false, 10, 2},
        {Constants::ExtraSkull, "skull", "extraskulls", false, 15, 4},
    };
    return kinds;
}

const ExtraKind *ExtraKinds::find(int type)
{
    return entryOf(all(), type);
}

int ExtraKinds::allTypes()
{
    int types = 0;
    for (const ExtraKind &kind : all())
        types |= kind.type;
    return types;
}

QList<ExtraKind> ExtraKinds::inRoundingOrder()
{
    QList<ExtraKind> kinds = all();
    // The ranks are distinct, so the order is fixed: bomb, flame, kick, speedup, skull.
    std::sort(kinds.begin(), kinds.end(),
        [](const ExtraKind &a, const ExtraKind &b) { return a.roundingRank < b.roundingRank; });
    return kinds;
}
