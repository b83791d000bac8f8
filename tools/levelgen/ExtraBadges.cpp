/*
 * Keeps the colours of the extras' badges in one static table, built on first use and alive until
 * exit. LevelTextures::writeShared gives up when find returns null for a texture's kind.
 */
#include "tools/levelgen/ExtraBadges.h"

#include "server/common/ExtraKinds.h"

const QList<ExtraBadges::Badge> &ExtraBadges::all()
{
    static const QList<Badge> badges = {
        {Constants::ExtraBomb, 0x2040a0, 0x101010},
        {Constants::ExtraFlame, 0xd04010, 0xffd040},
        {Constants::ExtraSpeedup, 0x20a040, 0xf0f0f0},
        {Constants::ExtraKick, 0xa020a0, 0xf0e040},
        {Constants::ExtraSkull, 0x303030, 0xe8e0d0},
    };
    return badges;
}

const ExtraBadges::Badge *ExtraBadges::find(int type)
{
    return ExtraKinds::entryOf(all(), type);
}
