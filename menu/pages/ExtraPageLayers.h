#pragma once

#include "server/common/ExtraKinds.h"

#include <QList>

// The layers by which the create and select pages show each kind of extra. Header
// only: the asset tool that writes the pages builds without the menus.
class ExtraPageLayers {
public:
    struct Layers {
        Constants::ExtraType type;
        // The create page's check box ("_no", "_yes", "caption_" + it) and its caption.
        const char *checkBox;
        const char *caption;
        // The select page's dim socket and the layer shown when the game has the kind.
        const char *socket;
        const char *shown;
    };

    // Left to right, as the pages show them.
    static const QList<Layers> &all()
    {
        static const QList<Layers> layers = {
            {Constants::ExtraBomb, "checkbox_bomb", "BOMB", "extra_socket_bomb", "bomb_extra_visible"},
            {Constants::ExtraFlame, "checkbox_flame", "FLAME", "extra_socket_flame", "flame_extra_visible"},
            {Constants::ExtraSpeedup, "checkbox_speedup", "SPEED", "extra_socket_speed", "speed_extra_visible"},
            {Constants::ExtraKick, "checkbox_kick", "KICK", "extra_socket_kick", "kick_extra_visible"},
            {Constants::ExtraSkull, "checkbox_skull", "SKULL", "extra_socket_skull", "skull_extra_visible"},
        };
        return layers;
    }

    static const Layers *find(int type) { return ExtraKinds::entryOf(all(), type); }
};
