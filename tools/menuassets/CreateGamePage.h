#ifndef FUSELING_TOOLS_MENUASSETS_CREATEGAMEPAGE_H
#define FUSELING_TOOLS_MENUASSETS_CREATEGAMEPAGE_H

#include "tools/imagewriter/PsdWriter.h"

// The create-game page: the game's name, five combo boxes (level, time,
// rounds, maximum and computer players), the level pictures, the five extras
// as check boxes, OK and cancel. A drop-down opens over the rows below it, so
// the combo boxes come last and from the bottom row up.
class CreateGamePage
{
public:
    static PsdWriter document();

private:
    static void addExtras(PsdWriter *page);
    static void addCombos(PsdWriter *page);
};

#endif
