#include "MenuPlayer.h"

#include <QThread>

#include <cstdlib>
#include <iostream>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Where the pointer waits between clicks: plain background on every page.
const QPoint corner(6, 6);

// The game's white arrow drawn with its tip at the point.
bool pointerAt(const QImage &picture, const QPoint &tip)
{
    if (picture.isNull())
        return false;
    int n = 0;
    for (int y = tip.y(); y < tip.y() + 24; ++y) {
        for (int x = tip.x(); x < tip.x() + 16; ++x) {
            if (!picture.rect().contains(x, y))
                continue;
            const QRgb p = picture.pixel(x, y);
            n += std::min({qRed(p), qGreen(p), qBlue(p)}) > 200 ? 1 : 0;
        }
    }
    return n > 30;
}

bool pointerInCorner(const QImage &picture)
{
    return pointerAt(picture, corner);
}

} // namespace

QColor meanColour(const QImage &picture, const QRect &patch)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = patch.top(); y <= patch.bottom(); y += 2) {
        for (int x = patch.left(); x <= patch.right(); x += 2) {
            const QRgb pixel = picture.pixel(x, y);
            r += qRed(pixel);
            g += qGreen(pixel);
            b += qBlue(pixel);
            ++n;
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

int brightest(const QImage &picture, const QRect &patch)
{
    int best = 0;
    for (int y = patch.top(); y <= patch.bottom(); ++y) {
        for (int x = patch.left(); x <= patch.right(); ++x)
            best = std::max(best, qGray(picture.pixel(x, y)));
    }
    return best;
}

int lightPixels(const QImage &picture, const QRect &patch)
{
    int n = 0;
    for (int y = patch.top(); y <= patch.bottom(); ++y) {
        for (int x = patch.left(); x <= patch.right(); ++x)
            n += qGray(picture.pixel(x, y)) > 170 ? 1 : 0;
    }
    return n;
}

int whitePixels(const QImage &picture, const QRect &patch)
{
    int n = 0;
    for (int y = patch.top(); y <= patch.bottom(); ++y) {
        for (int x = patch.left(); x <= patch.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            n += std::min({qRed(p), qGreen(p), qBlue(p)}) > 170 ? 1 : 0;
        }
    }
    return n;
}

int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

bool greenish(const QColor &c)
{
    return c.green() > c.red() + 8 && c.green() > c.blue();
}

bool reddish(const QColor &c)
{
    return c.red() > c.green() + 8 && c.red() > c.blue();
}

const QSize MenuPlayer::window(1024, 576);

MenuPlayer::MenuPlayer(const SettingsValues &values)
    : directory(values)
{
}

const PageLayout &MenuPlayer::page(const char *name)
{
    auto found = m_layouts.find(name);
    if (found == m_layouts.end())
        found = m_layouts.emplace(name, PageLayout(directory.path() + "/data/menus/" + name + ".psd", window)).first;
    return found->second;
}

void MenuPlayer::start()
{
    game = std::make_unique<GameProcess>(directory.path(), screen.display());
    ASSERT_TRUE(game->waitForLine("pageChanged: main menu", StartUpMs)) << game->errors().toStdString();
    probe = std::make_unique<WindowProbe>(screen.display());
    ASSERT_TRUE(poll([&] { return probe->find("Tessalander Outcast"); }, EndMs));
    ASSERT_TRUE(probe->hasInput());
    ASSERT_EQ(probe->size(), window);
    mainMenus = 1;
}

QImage MenuPlayer::look(const QString &step)
{
    const QImage picture = probe->grab();
    savePictureBesideLog(picture, step);
    return picture;
}

QImage MenuPlayer::lookUntil(const QString &step, const std::function<bool(const QImage &)> &shows)
{
    QImage picture;
    poll(
        [&] {
            picture = probe->grab();
            return shows(picture);
        },
        EndMs);
    savePictureBesideLog(picture, step);
    return picture;
}

bool MenuPlayer::waitForTint(const std::function<bool(const QColor &)> &tint, const QString &step)
{
    const bool seen = poll([&] { return tint(meanColour(probe->grab(), QRect(4, 4, 40, 40))); }, EndMs);
    look(step);
    return seen;
}

// The menu drops a press while a page changes or the menu fades in, and a busy machine
// stretches both. The window draws the pointer where the game has followed it, so a
// press is sent once the pointer has left the corner, and once it is drawn back there
// the game has handled the press: its log tells whether a layer took it, else it is
// pressed again, a few times at most.
void MenuPlayer::pressUntilTaken(const QString &layer, const QPoint &at, const std::function<bool()> &press)
{
    const QString taken = QStringLiteral("layer: '%1'").arg(layer);
    pressAFewTimes(layer, taken, at, [&](int before) {
        if (probe->movePointer(at.x(), at.y()) && poll([&] { return !pointerInCorner(probe->grab()); }, EndMs)
            && press() && probe->movePointer(corner.x(), corner.y()))
            poll([&] { return game->count(taken) > before || pointerInCorner(probe->grab()); }, EndMs);
    });
}

// Once what lies under the point stands still, the attempt is made until the log
// holds one more line naming the layer, at most MaxPresses times.
void MenuPlayer::pressAFewTimes(const QString &layer, const QString &taken, const QPoint &at,
                                const std::function<void(int before)> &attempt)
{
    const int before = game->count(taken);
    waitUntilStill(at);
    for (int presses = 0; presses < MaxPresses && game->count(taken) == before; ++presses) {
        if (presses > 0)
            pressedAgain(layer);
        attempt(before);
    }
    ASSERT_GT(game->count(taken), before) << layer.toStdString() << " not taken after " << MaxPresses
                                          << " presses\n" << game->errors().toStdString();
}

// A page takes no press while it fades in or out; what lies under the point stands
// still once the fade is over.
void MenuPlayer::waitUntilStill(const QPoint &at)
{
    const QRect patch(at - QPoint(12, 6), QSize(24, 12));
    QColor last = meanColour(probe->grab(), patch);
    poll(
        [&] {
            QThread::msleep(StillMs);
            const QColor now = meanColour(probe->grab(), patch);
            const bool still = colourDistance(now, last) < 6;
            last = now;
            return still;
        },
        EndMs);
}

void MenuPlayer::pressedAgain(const QString &layer)
{
    ++repeatedPresses;
    std::cout << "pressed again: " << layer.toStdString() << std::endl;
}

void MenuPlayer::click(const PageLayout &layout, const char *layer)
{
    const QPoint at = layout.centre(layer);
    ASSERT_FALSE(at.isNull()) << layer;
    pressUntilTaken(QLatin1String(layer), at, [&] { return probe->click(at.x(), at.y()); });
}

void MenuPlayer::waitForMainMenu()
{
    ++mainMenus;
    ASSERT_TRUE(poll([&] { return game->count("pageChanged: main menu") >= mainMenus; }, EndMs))
        << game->errors().toStdString();
}

// The list closes when the pointer leaves it, so the pointer goes from the arrow
// straight to the row. The game's log tells which layer took each press.
void MenuPlayer::choose(const char *combo, int row, const QString &step)
{
    const PageLayout create = page("creategame");
    const QString prefix = QStringLiteral("combobox_%1_").arg(QLatin1String(combo));
    const QRect first = create.rect(prefix + "table_bg_first");
    ASSERT_FALSE(first.isEmpty()) << combo;
    const QPoint arrow = create.centre(prefix + "button_active");
    ASSERT_FALSE(arrow.isNull()) << combo;
    ASSERT_NO_FATAL_FAILURE(pressInPlace(prefix + "button", arrow));
    look(step);
    const QPoint rowAt(first.center().x(), first.top() + first.height() * row + first.height() / 2);
    ASSERT_NO_FATAL_FAILURE(pressInPlace(prefix + "table", rowAt));
}

void MenuPlayer::pressInPlace(const QString &layerPrefix, const QPoint &at)
{
    const QString taken = QStringLiteral("layer: '%1").arg(layerPrefix);
    pressAFewTimes(layerPrefix + "*", taken, at, [&](int before) {
        if (probe->movePointer(at.x(), at.y()) && poll([&] { return pointerAt(probe->grab(), at); }, EndMs)
            && probe->click(at.x(), at.y()))
            poll([&] { return game->count(taken) > before; }, PressHeardMs);
    });
}

void MenuPlayer::quit()
{
    click(page("mainmenu"), "button_quit_active");
    ASSERT_TRUE(game->waitForExit(EndMs)) << game->errors().toStdString();
    EXPECT_EQ(game->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game->process().exitCode(), 0);
}
