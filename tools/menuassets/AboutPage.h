#ifndef FUSELING_TOOLS_MENUASSETS_ABOUTPAGE_H
#define FUSELING_TOOLS_MENUASSETS_ABOUTPAGE_H

#include "tools/imagewriter/PsdWriter.h"

// The credits page: the window the credits scroll in, the tall credits
// picture and the back button.
class AboutPage
{
public:
    static PsdWriter document();

private:
    static PsdWriter::Layer credits();
};

#endif
