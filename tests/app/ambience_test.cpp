// The built executable on a display of its own at 1024 x 576: the logo over
// the main menu, the castle's flare and snow and the space sky and planet,
// each looked at from outside and saved beside the log.
#include "GameDataDirectory.h"
#include "GameProcess.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The game started in its directory on a display of its own.
class Game
{
public:
    explicit Game(const SettingsValues &settings)
        : m_directory(settings)
        , m_process(m_directory.path(), m_screen.display())
    {
    }
    bool waitForLine(const QString &text, int timeoutMs) { return m_process.waitForLine(text, timeoutMs); }
    // The window once it has painted a second of frames.
    bool waitForWindow(WindowProbe &probe)
    {
        return probe.isOpen() && poll([&] { return probe.find(QStringLiteral("Tessalander Outcast - fps: ")); }, StartUpMs);
    }
    const QString &errors() { return m_process.errors(); }
    QString display() const { return m_screen.display(); }

private:
    VirtualScreen m_screen;
    GameDataDirectory m_directory;
    GameProcess m_process;
};

int countPixels(const QImage &picture, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(picture.pixel(x, y));
    return n;
}

bool orange(QRgb p)
{
    return qRed(p) > 190 && qGreen(p) > 70 && qGreen(p) < 235 && qBlue(p) < 120 && qRed(p) > qGreen(p) + 30;
}

const SettingsValues Quiet = {{"development/showsplash", false}, {"development/music", false}};

SettingsValues with(SettingsValues values, const SettingsValues &more)
{
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

TEST(AmbienceOnTheScreen, TheMainMenuShowsTheBombAndBothTitleWords)
{
    Game game(Quiet);
    WindowProbe probe(game.display());
    ASSERT_TRUE(game.waitForWindow(probe)) << game.errors().toStdString();
    // A loaded machine paints the first frames late: wait for the words.
    QImage picture;
    poll([&] {
        picture = probe.grab();
        return countPixels(picture, QRect(10, 150, 370, 90), orange) > 1500;
    }, 60000);
    ASSERT_EQ(picture.size(), QSize(1024, 576));
    savePictureBesideLog(picture);
    // The words left of the bomb: "tessalander", and "outcast" under it.
    EXPECT_GT(countPixels(picture, QRect(10, 150, 370, 90), orange), 1500);
    EXPECT_GT(countPixels(picture, QRect(80, 245, 300, 65), orange), 1000);
    // The bomb: a lit sphere above the middle, and not one orange word pixel in it.
    // Its fragments drift apart and back, so at times a third of the box shows the background.
    const QRect bomb(440, 120, 140, 140);
    EXPECT_GT(countPixels(picture, bomb, [](QRgb p) { return qGray(p) > 40; }), bomb.width() * bomb.height() / 2);
    EXPECT_LT(countPixels(picture, bomb, orange), bomb.width() * bomb.height() / 10);
}

TEST(AmbienceOnTheScreen, TheCastleShowsItsFlareAndThenSnow)
{
    Game game(with(Quiet, {{"development/skipmenu", true}, {"creategamesingle/levelindex", 0}}));
    ASSERT_TRUE(game.waitForLine("FuselingClient::data: game 1 started", StartUpMs)) << game.errors().toStdString();
    WindowProbe probe(game.display());
    ASSERT_TRUE(game.waitForWindow(probe)) << game.errors().toStdString();
    const QImage early = probe.grab();
    savePictureBesideLog(early, "early");
    const auto white = [](QRgb p) { return qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150; };
    // The sun's glare, wherever the intro's camera has it.
    EXPECT_GT(countPixels(early, early.rect(), white), 5000);
    // Flakes over the dark beside the field, where neither the field nor the flare's ghosts reach,
    // and above the chat lines of the joins, which the early picture may still show at the bottom left.
    const auto flakes = [](const QImage &picture) {
        const auto flake = [](QRgb p) { return qRed(p) > 100 && qGreen(p) > 100 && qBlue(p) > 100; };
        int n = 0;
        for (const QRect &side : {QRect(0, 80, 140, 340), QRect(890, 80, 134, 496)})
            n += countPixels(picture, side, flake);
        return n;
    };
    const int before = flakes(early);
    // The snow starts some seconds on, as late as a busy machine draws it.
    QImage later;
    poll([&] {
        later = probe.grab();
        return flakes(later) > before + 20;
    }, EndMs);
    savePictureBesideLog(later, "snowing");
    EXPECT_GT(flakes(later), before + 20);
}

TEST(AmbienceOnTheScreen, SpaceShowsTheSkyAndThePlanet)
{
    Game game(with(Quiet, {{"development/skipmenu", true}, {"creategamesingle/levelindex", 2}}));
    ASSERT_TRUE(game.waitForLine("FuselingClient::data: game 1 started", StartUpMs)) << game.errors().toStdString();
    WindowProbe probe(game.display());
    ASSERT_TRUE(game.waitForWindow(probe)) << game.errors().toStdString();
    const auto blue = [](QRgb p) { return qBlue(p) > qRed(p) + 20 && qBlue(p) > 40; };
    QImage picture;
    poll([&] {
        picture = probe.grab();
        return countPixels(picture, picture.rect(), blue) > 1024 * 576 / 50;
    }, EndMs);
    savePictureBesideLog(picture);
    EXPECT_GT(countPixels(picture, picture.rect(), blue), 1024 * 576 / 50);
}

} // namespace
