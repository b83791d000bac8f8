#ifndef FUSELING_TOOLS_MENUASSETS_MAINMENUPAGE_H
#define FUSELING_TOOLS_MENUASSETS_MAINMENUPAGE_H

#include "tools/imagewriter/PsdWriter.h"

// The main page: nick and server host with the recent hosts, the connection
// and hosting lights, the five buttons and the version line. The left half
// stays free for the logo. The host's drop-down covers the lights and the
// first button, so its parts come after them.
class MainMenuPage
{
public:
    static PsdWriter document();

private:
    static void addLights(PsdWriter *page);
};

#endif
