#ifndef FUSELING_TOOLS_MENUASSETS_SELECTGAMEPAGE_H
#define FUSELING_TOOLS_MENUASSETS_SELECTGAMEPAGE_H

#include "tools/imagewriter/PsdWriter.h"

// The game list page: the table of the server's games with its scroll arrows,
// track and thumb (after the table, the track before the thumb), the server's
// counters, the selected game's players, time, rounds, extras and level
// picture, and join, create and back.
class SelectGamePage
{
public:
    static PsdWriter document();

private:
    static void addList(PsdWriter *page);
    static void addDetails(PsdWriter *page);
    static void addExtras(PsdWriter *page);
};

#endif
