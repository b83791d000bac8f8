#ifndef FUSELING_EXTRAKIND_H
#define FUSELING_EXTRAKIND_H

#include "server/common/Constants.h"

// Everything the program knows of one kind of extra, from the field to the pages.
struct ExtraKind {
    // The picture the menu pages draw for it.
    enum class Icon { Bomb, Flame, Speedup, Kick, Skull };

    Constants::ExtraType type;
    // As the create page's debug line names it.
    const char *name;
    // Under "creategamesingle/" and "creategamemulti/".
    const char *settingsKey;
    bool onByDefault;
    // Share of a field's extras among the enabled kinds.
    int fieldWeight;
    // Place in the order in which missing extras are made up by rounding a share up.
    int roundingRank;
    // The level texture, and the item scene's material that maps it.
    const char *texture;
    // Place among the extras' materials in the item scene.
    int materialRank;
    // The texture's badge, background and symbol, as 0xrrggbb.
    unsigned badgeBackground;
    unsigned badgeSymbol;
    // The stars that fly up when a player takes one, red, green, blue.
    float tint[3];
    Icon icon;
    // The create page's check box layers ("_no", "_yes", "caption_" + it) and caption.
    const char *checkBox;
    const char *caption;
    // The select page's dim socket and the layer shown when the game has the kind.
    const char *socket;
    const char *shownLayer;
};

#endif
