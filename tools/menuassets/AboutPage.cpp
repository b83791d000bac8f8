/*
 * Lays out the credits from a table of text lines and builds the page around them. The height of
 * the credits picture is summed from the same table that the painting walks, so adding a line
 * makes the picture taller without further changes. The document then stacks title, frame, clip
 * area, credits and back button. The clip area and the credits share the window's left, top and
 * width, but the credits run on far below it.
 */
#include "tools/menuassets/AboutPage.h"

#include "tools/menuassets/PageArt.h"

#include <QPainter>

namespace {

const QRect window(480, 190, 960, 690);

struct Line {
    const char *text;
    int pixelSize;
    bool heading;
};

// A line takes twice its pixel size in height. Entries with empty text are spacers: size 60 leaves
// a gap of 120 pixels.
const Line lines[] = {
    {"FUSELING", 80, true},
    {"An arena game for up to ten players", 30, false},
    {"", 60, false},
    {"GAME DESIGN AND PROGRAMMING", 36, true},
    {"The Fuseling developers", 30, false},
    {"", 40, false},
    {"PICTURES, LEVELS, SOUND AND MUSIC", 36, true},
    {"Made by the project's own generators", 30, false},
    {"", 40, false},
    {"BUILT WITH", 36, true},
    {"Qt 6 - The Qt Company and contributors", 30, false},
    {"SDL2 - Sam Lantinga and contributors", 30, false},
    {"libmpg123 - the mpg123 project", 30, false},
    {"Mesa 3D - OpenGL for everyone", 30, false},
    {"DejaVu fonts - the DejaVu authors", 30, false},
    {"", 40, false},
    {"THANKS", 36, true},
    {"To everybody who lays a bomb with us", 30, false},
    {"", 40, false},
    {"HAVE FUN!", 48, true},
};

}

PsdWriter::Layer AboutPage::credits()
{
    // Has to add up the same heights as the painting below, or the last lines would be cut off.
    // The sizes here sum to 762, giving 1524 pixels, or 1604 with both margins, against a window
    // of 690.
    int height = 0;
    for (const Line &line : lines)
        height += line.pixelSize * 2;
    const int margin = 40;
    return PageArt::painted("image_scroll_credits", QRect(window.left(), window.top(), window.width(),
                                                          height + 2 * margin),
                            [](QPainter &p, const QRect &r) {
                                // Usable without a capture because margin is a constant integer;
                                // lines has static storage.
                                int top = margin;
                                for (const Line &line : lines) {
                                    const QRect box(0, top, r.width(), line.pixelSize * 2);
                                    PageArt::outlinedText(p, box, line.text, line.pixelSize,
                                                          line.heading ? PageArt::brightText : QColor(225, 232, 245),
                                                          Qt::AlignCenter);
                                    top += line.pixelSize * 2;
                                }
                            });
}

PsdWriter AboutPage::document()
{
    PsdWriter page(1920, 1080);
    PageArt::addTitle(&page, "ABOUT");
    // The frame reaches 20 pixels beyond the window on every side, so scrolling text keeps clear
    // of its border.
    page.addLayer(PageArt::panel("frame_credits", window.adjusted(-20, -20, 20, 20), QColor(8, 14, 40, 170),
                                 QColor(80, 110, 170, 160)));
    page.addLayer(PageArt::area("image_scroll_credits_cliprect", window));
    page.addLayer(credits());
    PageArt::addButton(&page, "button_back", QRect(790, 950, 340, 84), "BACK");
    return page;
}
