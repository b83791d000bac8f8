#pragma once

#include "server/common/ExtraKinds.h"

#include <QList>

// The texture each kind of extra wears in the arena, which is also the name of the
// item scene's material that maps it. Header only: the level tool that writes the
// textures builds without the game.
class ExtraTextures {
public:
    struct Texture {
        Constants::ExtraType type;
        const char *name;
    };

    // In the order of the extras' materials in the item scene.
    static const QList<Texture> &all()
    {
        static const QList<Texture> textures = {
            {Constants::ExtraFlame, "extra_flame"},
            {Constants::ExtraBomb, "extra_bomb"},
            {Constants::ExtraSpeedup, "extra_speedup"},
            {Constants::ExtraKick, "extra_kick"},
            {Constants::ExtraSkull, "extra_skull"},
        };
        return textures;
    }

    static const Texture *find(int type) { return ExtraKinds::entryOf(all(), type); }
};
