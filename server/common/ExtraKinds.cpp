#include "server/common/ExtraKinds.h"

#include <algorithm>

namespace {

QList<ExtraKind> sortedBy(int ExtraKind::*rank)
{
    QList<ExtraKind> kinds = ExtraKinds::all();
    std::sort(kinds.begin(), kinds.end(), [rank](const ExtraKind &a, const ExtraKind &b) { return a.*rank < b.*rank; });
    return kinds;
}

}

const QList<ExtraKind> &ExtraKinds::all()
{
    static const QList<ExtraKind> kinds = {
        {Constants::ExtraBomb, "bomb", "extrabombs", true, 30, 0, "extra_bomb", 1, 0x2040a0, 0x101010,
            {0.047f, 0.49f, 0.012f}, ExtraKind::Icon::Bomb, "checkbox_bomb", "BOMB", "extra_socket_bomb",
            "bomb_extra_visible"},
        {Constants::ExtraFlame, "flame", "extraflames", true, 30, 1, "extra_flame", 0, 0xd04010, 0xffd040,
            {1.0f, 0.518f, 0.0f}, ExtraKind::Icon::Flame, "checkbox_flame", "FLAME", "extra_socket_flame",
            "flame_extra_visible"},
        {Constants::ExtraSpeedup, "speedup", "extraspeedups", false, 15, 3, "extra_speedup", 2, 0x20a040, 0xf0f0f0,
            {0.0f, 0.588f, 1.0f}, ExtraKind::Icon::Speedup, "checkbox_speedup", "SPEED", "extra_socket_speed",
            "speed_extra_visible"},
        {Constants::ExtraKick, "kick", "extrakicks", false, 10, 2, "extra_kick", 3, 0xa020a0, 0xf0e040,
            {0.635f, 0.0f, 1.0f}, ExtraKind::Icon::Kick, "checkbox_kick", "KICK", "extra_socket_kick",
            "kick_extra_visible"},
        {Constants::ExtraSkull, "skull", "extraskulls", false, 15, 4, "extra_skull", 4, 0x303030, 0xe8e0d0,
            {0.0f, 0.0f, 0.0f}, ExtraKind::Icon::Skull, "checkbox_skull", "SKULL", "extra_socket_skull",
            "skull_extra_visible"},
    };
    return kinds;
}

const ExtraKind *ExtraKinds::find(int type)
{
    for (const ExtraKind &kind : all()) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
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
    return sortedBy(&ExtraKind::roundingRank);
}

QList<ExtraKind> ExtraKinds::inMaterialOrder()
{
    return sortedBy(&ExtraKind::materialRank);
}
