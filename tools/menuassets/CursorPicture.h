#ifndef FUSELING_TOOLS_MENUASSETS_CURSORPICTURE_H
#define FUSELING_TOOLS_MENUASSETS_CURSORPICTURE_H

#include "tools/imagewriter/PsdWriter.h"

// The menu pointer, 64 x 64: the arrow "default" with its tip at (0, 0), the
// press flash "clicked" around the tip and the spinner "busy" below right.
class CursorPicture
{
public:
    static PsdWriter document();

private:
    static PsdWriter::Layer arrow();
    static PsdWriter::Layer flash();
    static PsdWriter::Layer spinner();
};

#endif
