#ifndef FUSELING_TOOLS_MENUASSETS_BACKGROUNDPAGE_H
#define FUSELING_TOOLS_MENUASSETS_BACKGROUNDPAGE_H

#include "tools/imagewriter/PsdWriter.h"

#include <QColor>

// The page under every menu page: the default, red and green gradients (the
// default one first, as the menu colours the first item of this page) and the
// pattern that drifts over them, a tile that repeats seamlessly.
class BackgroundPage
{
public:
    static PsdWriter document();

private:
    static PsdWriter::Layer gradient(const char *name, const QColor &top, const QColor &middle, const QColor &bottom);
    static PsdWriter::Layer pattern();
};

#endif
