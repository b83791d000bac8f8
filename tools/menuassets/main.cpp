// Writes the menu's generated pictures:
//   menuassets <font file> <data dir> <fixture page.psd>
// the pointer, the nine menu pages and a page with every kind of control for
// the tests and benchmarks.
#include "tools/menuassets/AboutPage.h"
#include "tools/menuassets/BackgroundPage.h"
#include "tools/menuassets/CreateGamePage.h"
#include "tools/menuassets/CursorPicture.h"
#include "tools/menuassets/FixturePage.h"
#include "tools/menuassets/LoungePage.h"
#include "tools/menuassets/MainMenuPage.h"
#include "tools/menuassets/OptionsPages.h"
#include "tools/menuassets/PageArt.h"
#include "tools/menuassets/SelectGamePage.h"
#include "tools/textfit/TextFit.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <string>

// Returns 2 for a wrong number of arguments, 1 for a font, fitting or writing failure and 0 when
// all pictures are written. The first failure ends the run, and files saved before it stay on
// disk.
int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <font file> <data dir> <fixture.psd>\n", argv[0]);
        return 2;
    }
    // Qt picks its platform plugin while the application object is built, so this must come first.
    // It lets the tool run without a display, and a value the caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The pages paint their captions while being built, so the font has to be there before the
    // loop below.
    if (!PageArt::loadFont(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "menuassets: cannot load the font %s\n", argv[1]);
        return 1;
    }
    const std::string data = argv[2];
    // mkpath() also creates missing parents and accepts a directory that already exists, so
    // repeated runs work.
    QDir().mkpath(QString::fromStdString(data + "/cursors"));
    QDir().mkpath(QString::fromStdString(data + "/menus"));
    // The table holds functions, not finished pages, so a page is built only when its turn comes.
    // The last path is used as given and not placed under the data directory.
    const std::pair<std::string, std::function<PsdWriter()>> documents[] = {
        {data + "/cursors/cursor_small.psd", CursorPicture::document},
        {data + "/menus/mainmenu.psd", MainMenuPage::document},
        {data + "/menus/selectgame.psd", SelectGamePage::document},
        {data + "/menus/creategame.psd", CreateGamePage::document},
        {data + "/menus/lounge.psd", LoungePage::document},
        {data + "/menus/options_video.psd", OptionsPages::video},
        {data + "/menus/options_audio.psd", OptionsPages::audio},
        {data + "/menus/options_controls.psd", OptionsPages::controls},
        {data + "/menus/about.psd", AboutPage::document},
        {data + "/menus/background.psd", BackgroundPage::document},
        {argv[3], FixturePage::document},
    };
    for (const auto &document : documents) {
        const PsdWriter page = document.second();
        // The refusal arises while a page is built, so it is asked for after building and before
        // saving; a page with a cut text never reaches the disk.
        if (TextFit::takeRefusal()) {
            std::fprintf(stderr, "menuassets: %s not written, since a text would be cut\n", document.first.c_str());
            return 1;
        }
        if (!page.save(document.first)) {
            std::fprintf(stderr, "menuassets: cannot write %s\n", document.first.c_str());
            return 1;
        }
    }
    return 0;
}
