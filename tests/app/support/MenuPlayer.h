#pragma once

#include "GameDataDirectory.h"
#include "GameProcess.h"
#include "PageLayout.h"
#include "WindowProbe.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <string>

// The mean colour of a patch, to tell the menu background's tints apart.
QColor meanColour(const QImage &picture, const QRect &patch);
int brightest(const QImage &picture, const QRect &patch);
// The pixels of light text in a patch: a caption, a name, a typed line.
int lightPixels(const QImage &picture, const QRect &patch);
// Typed text is white, while the title's drifting words are orange.
int whitePixels(const QImage &picture, const QRect &patch);
// The sum of the channels' differences.
int colourDistance(const QColor &a, const QColor &b);
bool greenish(const QColor &c);
bool reddish(const QColor &c);

// A player at the built game's menus with a mouse and keyboard: the game in a
// directory of its own on a display of its own, driven through the XTest
// extension and looked at after each step.
class MenuPlayer {
public:
    static const QSize window;
    // A page fade may swallow a press or two; a step that needs more fails.
    static constexpr int MaxPresses = 4;
    // How long a handled press takes to reach the game's log, however busy the machine.
    static constexpr int PressHeardMs = 30000;

    explicit MenuPlayer(const SettingsValues &values = {});

    // Each page's file is read once: the layers are looked up at every step.
    const PageLayout &page(const char *name);
    // The built game in the directory, up to its settled main menu.
    void start();
    // The window's picture, saved beside the log as the step's PNG.
    QImage look(const QString &step);
    // The window's picture once it shows what the step expects, or the last one looked at
    // when that never comes: a busy machine draws late, so no fixed pause stands for it.
    QImage lookUntil(const QString &step, const std::function<bool(const QImage &)> &shows);
    // Waits until the background outside the page's controls has the tint.
    bool waitForTint(const std::function<bool(const QColor &)> &tint, const QString &step);
    void pressUntilTaken(const QString &layer, const QPoint &at, const std::function<bool()> &press);
    // A click that leaves the pointer where it was, until a layer whose name starts so takes it.
    void pressInPlace(const QString &layerPrefix, const QPoint &at);
    void click(const PageLayout &layout, const char *layer);
    void waitForMainMenu();
    // Opens a combo box on the create page by its arrow and picks a row of its list.
    void choose(const char *combo, int row, const QString &step);
    // QUIT on the main menu: the program ends with 0.
    void quit();

    GameDataDirectory directory;
    VirtualScreen screen;
    std::unique_ptr<GameProcess> game;
    std::unique_ptr<WindowProbe> probe;
    int mainMenus = 0;
    // Presses sent again because the first went unheard, over the whole test.
    int repeatedPresses = 0;

private:
    // Between two looks at a fading page.
    static constexpr int StillMs = 150;

    void waitUntilStill(const QPoint &at);
    void pressAFewTimes(const QString &layer, const QString &taken, const QPoint &at,
                        const std::function<void(int before)> &attempt);
    void pressedAgain(const QString &layer);

    std::map<std::string, PageLayout> m_layouts;
};
