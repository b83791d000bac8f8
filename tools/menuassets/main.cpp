// Writes the menu's generated pictures:
//   menuassets <cursor.psd> <fixture page.psd>
// the pointer the menus use and a page with every kind of control for the
// tests and benchmarks.
#include "tools/menuassets/CursorPicture.h"
#include "tools/menuassets/FixturePage.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <cursor.psd> <fixture.psd>\n", argv[0]);
        return 2;
    }
    if (!CursorPicture::document().save(argv[1]) || !FixturePage::document().save(argv[2])) {
        std::fprintf(stderr, "menuassets: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
