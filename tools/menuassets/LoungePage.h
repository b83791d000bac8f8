#ifndef FUSELING_TOOLS_MENUASSETS_LOUNGEPAGE_H
#define FUSELING_TOOLS_MENUASSETS_LOUNGEPAGE_H

#include "tools/imagewriter/PsdWriter.h"

// The lounge: ten player slots (a frame, then the slot's box, rank, name,
// wins, leader crown and typing bubble), one figure icon per player colour
// after all slots, the chat table and line, the played-matches counter and
// start, ready and leave, start and ready apart.
class LoungePage
{
public:
    static PsdWriter document();

private:
    static void addSlot(PsdWriter *page, int slot);
    static void addChat(PsdWriter *page);
    static void addCounter(PsdWriter *page);
};

#endif
