#ifndef FUSELING_TOOLS_MENUASSETS_FIXTUREPAGE_H
#define FUSELING_TOOLS_MENUASSETS_FIXTUREPAGE_H

#include "tools/imagewriter/PsdWriter.h"

#include <cstdint>
#include <string>

// A 1920 x 1080 menu page with a layer for every kind of control: buttons,
// labels, fields, check boxes, the background, a picture, a list with its
// scroll parts, sliders with and without a bar, scroll images in both layer
// orders, both combo boxes, a plain layer, a capitalised name and an unused one.
class FixturePage
{
public:
    static PsdWriter document();

private:
    static void add(PsdWriter *document, const std::string &name, int left, int top, int width, int height,
                    uint32_t color, int opacity = 255);
    static void addBackground(PsdWriter *document);
    static void addList(PsdWriter *document);
    static void addCombo(PsdWriter *document, const std::string &prefix, const std::string &value, int left, int top);
};

#endif
