// The head-up display over a joined game of a real network client on loopback:
// icons, grey-out of the dead, the clock and orb, the disease bar and mute icons.
#include "ClientFixture.h"
#include "OverlayWindow.h"

#include "audio/SoundManager.h"
#include "client/GameStateMachine.h"
#include "engine/render/FrameBuffer.h"
#include "game/overlays/GameStatsDrawable.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/world/PlayerInfo.h"

#include <QSize>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The icons' shared rectangle in the HUD's document.
const QRect Icon(1800, 30, 100, 80);

// A colour painted on the icon of each player colour 1 to 10.
const QColor IconColours[11] = {QColor(), QColor(0xffffff), QColor(0x202020), QColor(0xff1b1b), QColor(0x51fb07),
                                QColor(0x0072ff), QColor(0xc0c0c0), QColor(0xfdba02), QColor(0x9b30ff),
                                QColor(0x00e5ff), QColor(0xff6000)};

// The probe inside the n-th icon (from 0), clear of its texts.
QColor iconProbe(const QImage &picture, int n)
{
    return meanColour(picture, Icon.left() + 25 - n * (Icon.width() + 10), Icon.top() + 50, 1);
}

bool isGrey(const QColor &c)
{
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) <= 12;
}

class HudOnGL : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        window.useGameOutlinedFont();
        ASSERT_TRUE(window.open([this](RenderDevice *device) { hud = new GameStatsDrawable(device); }));
        hud->setVisible(true);
    }

    void TearDown() override
    {
        delete hud;
        ClientFixture::TearDown();
    }

    // The own player 1 in colour 4 and three others: ids 2, 5, 7 in colours 3, 1, 2.
    void joinFourPlayers()
    {
        receive(new ListGamesResponsePacket({listedGame(1, 1)}, false));
        receive(new JoinGameResponsePacket(true, 1, 1, "coder", Constants::ColorGreen));
        receive(new JoinGameResponsePacket(true, 1, 5, "eve", Constants::ColorWhite));
        receive(new JoinGameResponsePacket(true, 1, 2, "bob", Constants::ColorRed));
        receive(new JoinGameResponsePacket(true, 1, 7, "joe", Constants::ColorBlack));
        ASSERT_EQ(client->playerInfos().size(), 4);
        // The round's countdown brings everybody in.
        receive(new CountdownPacket(CountdownPacket::ShowRound));
        for (const PlayerInfo *player : client->playerInfos())
            ASSERT_FALSE(player->isKilled());
    }

    OverlayWindow window;
    GameStatsDrawable *hud = nullptr;
};

TEST_F(HudOnGL, IconsRunLeftwardsInPlayerIdOrderTenPixelsApartInTheirColours)
{
    joinFourPlayers();
    const QImage picture = window.frameAt(1.0f);
    window.save(picture);
    const int colours[4] = {Constants::ColorGreen, Constants::ColorRed, Constants::ColorWhite, Constants::ColorBlack};
    for (int n = 0; n < 4; ++n)
        EXPECT_LE(colourDistance(iconProbe(picture, n), IconColours[colours[n]]), 30) << n;
    // Nothing beyond the fourth icon.
    EXPECT_EQ(changedPixels(picture, QRect(Icon.left() - 4 * (Icon.width() + 10) + 20, Icon.top() + 60, 60, 10),
                  meanColour(picture, 1000, 600)),
        0);
}

TEST_F(HudOnGL, ADeadPlayersIconTurnsGreyWithinOnePointSixSecondsUntilTheNextCountdown)
{
    joinFourPlayers();
    GameStateMachine::instance()->setState(Constants::GameRunning);
    window.frameAt(1.0f);
    receive(new PlayerKilledPacket(2, 1, 0, 1.0f));
    ASSERT_TRUE(client->playerInfo(2)->isKilled());
    const QImage halfway = window.frameAt(1.8f);
    const QImage grey = window.frameAt(2.6f);
    window.save(grey);
    const QColor half = iconProbe(halfway, 1);
    EXPECT_FALSE(isGrey(half)) << half.name().toStdString();
    EXPECT_LT(half.red(), 0xff - 20);
    EXPECT_TRUE(isGrey(iconProbe(grey, 1))) << iconProbe(grey, 1).name().toStdString();
    EXPECT_TRUE(isGrey(iconProbe(window.frameAt(4.0f), 1)));
    // The living keep their colours.
    EXPECT_LE(colourDistance(iconProbe(grey, 0), IconColours[Constants::ColorGreen]), 30);

    // The next round's countdown clears the grey: a second death greys from the start again.
    receive(new CountdownPacket(CountdownPacket::ShowRound));
    GameStateMachine::instance()->setState(Constants::GameRunning);
    EXPECT_LE(colourDistance(iconProbe(window.frameAt(4.0f), 1), IconColours[Constants::ColorRed]), 30);
    receive(new PlayerKilledPacket(2, 1, 0, 1.0f));
    window.frameAt(4.0f);
    const QColor again = iconProbe(window.frameAt(4.8f), 1);
    EXPECT_FALSE(isGrey(again)) << again.name().toStdString();
}

// The bounds of the white pixels of the area that the other picture lacks, empty when none.
QRect whiteInk(const QImage &picture, const QRect &area, const QImage &without = QImage())
{
    const auto white = [](const QColor &c) { return std::min({c.red(), c.green(), c.blue()}) > 180; };
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (white(picture.pixelColor(x, y)) && (without.isNull() || !white(without.pixelColor(x, y))))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Names wider than an icon, as computer players' are: each keeps to its icon's
// column, so ten pixels part it from the next, and still shows most of itself.
TEST_F(HudOnGL, TenLongNamesAreShortenedToTheirIconsClearOfEachOtherAndOfTheClock)
{
    receive(new ListGamesResponsePacket({listedGame(1, 1)}, false));
    for (int id = 1; id <= 10; ++id)
        receive(new JoinGameResponsePacket(true, 1, id, QString("MMMMMMMMM%1").arg(id % 10), Constants::ColorBlack));
    receive(new CountdownPacket(CountdownPacket::ShowRound));
    const QList<PlayerInfo *> players = client->playerInfos();
    ASSERT_EQ(players.size(), 10);
    window.save(window.frameAt(1.0f));
    QStringList names;
    for (PlayerInfo *player : players) {
        names.append(player->getName());
        player->setName(QString());
    }
    // Nobody's name: the icons, the counters and the clock.
    const QImage nameless = window.frameAt(1.0f);
    const QRect row(0, Icon.top() - 10, 1920, 30);
    // The clock's box in the HUD's document, and its digits' ink.
    const QRect clock = QRect(540, 40, 170, 60) | whiteInk(nameless, QRect(410, 30, 380, 80));
    ASSERT_GT(clock.width(), 170);
    QList<QRect> boxes;
    for (int shown = 0; shown < 10; ++shown) {
        SCOPED_TRACE(shown);
        // One name at a time tells whose ink is whose.
        players[shown]->setName(names[shown]);
        const QRect ink = whiteInk(window.frameAt(1.0f), row, nameless);
        players[shown]->setName(QString());
        ASSERT_FALSE(ink.isEmpty());
        const QRect column(Icon.left() - shown * (Icon.width() + 10), row.top(), Icon.width(), row.height());
        EXPECT_TRUE(column.contains(ink))
            << ink.x() << "-" << ink.right() << " outside " << column.x() << "-" << column.right();
        EXPECT_GT(ink.width(), Icon.width() / 2);
        EXPECT_FALSE(ink.intersects(clock)) << ink.x() << " against the clock's " << clock.right();
        for (const QRect &other : boxes)
            EXPECT_FALSE(ink.intersects(other)) << ink.x() << "-" << ink.right() << " against " << other.x() << "-"
                                                << other.right();
        boxes.append(ink);
    }
}

// The HUD painted into a frame of the window's size, read back from there.
class HudFrame {
public:
    HudFrame(OverlayWindow &window, const QSize &size)
        : m_window(window)
    {
        m_window.makeCurrent();
        m_target = std::make_unique<FrameBuffer>(size.width(), size.height(), 0, 0);
        m_window.doneCurrent();
        m_window.setFrameTarget(m_target.get());
    }

    ~HudFrame()
    {
        m_window.setFrameTarget(nullptr);
        m_window.makeCurrent();
        m_target.reset();
        m_window.doneCurrent();
    }

    QImage shot()
    {
        m_window.frameAt(1.0f);
        m_window.makeCurrent();
        m_target->bind();
        const QImage picture = readPixels(0, 0, m_target->width(), m_target->height());
        m_target->release();
        m_window.doneCurrent();
        return picture;
    }

private:
    OverlayWindow &m_window;
    std::unique_ptr<FrameBuffer> m_target;
};

// A counter's fill: the red of the deaths or the yellow of the kills, however
// much the outline around a thin stroke darkens it.
enum class Count { Deaths, Kills };

bool isCountFill(QRgb p, Count count)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r < 90 || b * 3 > r)
        return false;
    return count == Count::Deaths ? g * 3 < r : g * 10 > r * 7;
}

// The pixels of one counter: of its colour, where the frame without it has none.
struct CountInk {
    std::vector<QPoint> fill;
    QRect box;
    int bright = 0;
};

CountInk countInk(const QImage &with, const QImage &without, Count count)
{
    CountInk ink;
    for (int y = 0; y < with.height() / 4; ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb p = with.pixel(x, y);
            if (!isCountFill(p, count) || isCountFill(without.pixel(x, y), count))
                continue;
            ink.fill.push_back(QPoint(x, y));
            ink.box |= QRect(x, y, 1, 1);
            ink.bright += qRed(p) > 180 ? 1 : 0;
        }
    return ink;
}

// Ten players, as computer players fill a game: each icon's red deaths and
// yellow kills stand clear of each other and of the neighbour's, and nothing
// drawn later covers them, in the smallest window and a full-sized one.
TEST_F(HudOnGL, TenPlayersCountsStandApartAndWholeAtBothWindowSizes)
{
    for (const QSize size : {QSize(1024, 576), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        client->clearPlayerInfoMap();
        HudFrame frame(window, size);
        receive(new ListGamesResponsePacket({listedGame(1, 1)}, false));
        std::vector<CountInk> inks[2];
        QImage without = frame.shot();
        for (int id = 1; id <= 10; ++id) {
            SCOPED_TRACE(id);
            // No icon of its own yet: the difference is this player's texts alone.
            receive(new JoinGameResponsePacket(true, 1, id, "x", Constants::ColorBlack));
            PlayerInfo *player = client->playerInfo(id);
            ASSERT_NE(player, nullptr);
            player->setName(QString());
            player->setColor(0);
            player->setKilled(false);
            PlayerStats stats;
            for (int k = 1; k < id; ++k)
                stats.incrementKills();
            if (id % 2 == 1)
                stats.incrementDeaths();
            player->setRoundStats(stats);
            const QImage with = frame.shot();
            for (const Count count : {Count::Deaths, Count::Kills}) {
                const CountInk ink = countInk(with, without, count);
                EXPECT_GE(int(ink.fill.size()), size.width() / 64) << int(count);
                EXPECT_GT(ink.bright, 0) << int(count);
                inks[int(count)].push_back(ink);
            }
            player->setColor(Constants::ColorBlack);
            without = frame.shot();
        }
        window.save(without, QString::number(size.width()));
        ASSERT_EQ(client->playerInfos().size(), 10);

        // A counter's outline reaches about 4 virtual pixels beyond its fill.
        const int outline = int(std::ceil(4.0 * size.width() / 1920.0));
        const auto withOutline = [outline](
                                     const QRect &box) { return box.adjusted(-outline, -outline, outline, outline); };
        std::vector<CountInk> all = inks[0];
        all.insert(all.end(), inks[1].begin(), inks[1].end());
        for (size_t i = 0; i < all.size(); ++i) {
            const Count count = i < inks[0].size() ? Count::Deaths : Count::Kills;
            const std::string name = std::string(count == Count::Deaths ? "deaths" : "kills") + " of player "
                + std::to_string(i % inks[0].size() + 1);
            // Every pixel of its fill still shows its colour with all ten drawn.
            int kept = 0;
            for (const QPoint &p : all[i].fill)
                kept += isCountFill(without.pixel(p), count) ? 1 : 0;
            EXPECT_EQ(kept, int(all[i].fill.size())) << name;
            for (size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(withOutline(all[i].box).intersects(withOutline(all[j].box)))
                    << name << " at " << all[i].box.x() << "-" << all[i].box.right() << " against " << all[j].box.x()
                    << "-" << all[j].box.right();
        }
    }
}

TEST_F(HudOnGL, ServerColoursOutsideOneToTenShowNoIconAndShiftNothing)
{
    joinFourPlayers();
    client->playerInfo(2)->setColor(11);
    client->playerInfo(5)->setColor(0);
    receive(new PlayerKilledPacket(2, 1, 0, 1.0f));
    window.frameAt(1.0f);
    const QImage picture = window.frameAt(3.0f);
    EXPECT_LE(colourDistance(iconProbe(picture, 0), IconColours[Constants::ColorGreen]), 30);
    EXPECT_LE(colourDistance(iconProbe(picture, 1), IconColours[Constants::ColorBlack]), 30);
}

TEST(HudClock, ShowsMinutesAndSecondsNeverBelowZero)
{
    const struct {
        int left;
        const char *text;
    } cases[] = {{125, "02:05"}, {0, "00:00"}, {-3, "00:00"}, {59, "00:59"}, {3600, "60:00"}};
    for (const auto &c : cases)
        EXPECT_EQ(GameStatsDrawable::timeText(c.left).toStdString(), c.text) << c.left;
}

TEST(HudClock, TheOrbWalksTheGradientsColumnsClamped)
{
    const struct {
        int left, duration, width, column;
    } cases[] = {
        {0, 0, 256, 0},      {180, 180, 256, 0}, {90, 180, 256, 127}, {0, 180, 256, 255},
        {-3, 180, 256, 255}, {200, 180, 256, 0}, {0, 180, 100, 99},   {0, 180, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GameStatsDrawable::orbColumn(c.left, c.duration, c.width), c.column)
            << c.left << "/" << c.duration << " of " << c.width;
}

TEST_F(HudOnGL, TheOrbTurnsFromGreenToRedAsTheRoundRunsOut)
{
    const QPoint orb(490, 70);
    hud->setGameTimeLeft(180, 180);
    const QColor start = meanColour(window.frameAt(1.0f), orb.x(), orb.y());
    hud->setGameTimeLeft(0, 180);
    const QImage end = window.frameAt(1.1f);
    window.save(end);
    const QColor last = meanColour(end, orb.x(), orb.y());
    EXPECT_GT(start.green(), 200);
    EXPECT_LT(start.red(), 60);
    EXPECT_GT(last.red(), 200);
    EXPECT_LT(last.green(), 60);
}

TEST_F(HudOnGL, MuteIconsFollowTheSoundManagerFromTheNextFrame)
{
    SoundManager *sound = SoundManager::instance();
    const QRect music(1850, 1010, 48, 48);
    const QRect sfx(1790, 1010, 48, 48);
    EXPECT_EQ(changedPixels(window.frameAt(1.0f), music), 0);
    sound->toggleMuteMusic();
    window.frameAt(1.1f);
    const QImage muted = window.frameAt(1.2f);
    window.save(muted);
    EXPECT_GT(changedPixels(muted, music), 100);
    EXPECT_EQ(changedPixels(muted, sfx), 0);
    sound->toggleMuteMusic();
    sound->toggleMuteSfx();
    window.frameAt(1.3f);
    const QImage sfxMuted = window.frameAt(1.4f);
    EXPECT_EQ(changedPixels(sfxMuted, music), 0);
    EXPECT_GT(changedPixels(sfxMuted, sfx), 100);
    sound->toggleMuteSfx();
}

TEST_F(HudOnGL, TheOwnInfectionShowsItsSkullAndRunsTheBarDownACureFadesItOut)
{
    joinFourPlayers();
    const QRect skull(30, 990, 64, 64);
    const QPoint barStart(140, 1022);
    window.frameAt(1.0f);
    hud->playerInfected(2, Constants::SkullAutoBomb, 1, 0, 0);
    EXPECT_EQ(changedPixels(window.frameAt(1.1f), skull), 0);

    window.setClock(2.0f);
    window.frame();
    hud->playerInfected(1, Constants::SkullAutoBomb, 2, 0, 0);
    const QImage infected = window.frameAt(2.0f);
    window.save(infected, "infected");
    EXPECT_GT(brightColour(infected, skull).red(), 180);
    // At the start the whole bar shows; half way its left half is gone.
    EXPECT_GT(meanColour(infected, barStart.x(), barStart.y()).red(), 120);
    const QImage half = window.frameAt(12.0f);
    window.save(half, "half");
    EXPECT_LT(meanColour(half, barStart.x(), barStart.y()).red(), 60);
    EXPECT_GT(meanColour(half, 380, 1022).red(), 120);

    hud->playerInfected(1, Constants::SkullCured, 0, 0, 0);
    window.frameAt(12.8f);
    const QImage fading = window.frameAt(12.8f);
    EXPECT_GT(changedPixels(fading, skull), 0);
    window.frameAt(13.7f);
    EXPECT_EQ(changedPixels(window.frameAt(13.72f), skull), 0);
}

// The bar shows what is left of a running disease and nothing else: before
// one, once it has run down and after the cure, not even its end cap is drawn.
TEST_F(HudOnGL, TheDiseaseBarIsDrawnOnlyWhileADiseaseRuns)
{
    joinFourPlayers();
    const QRect bar = QRect(110, 1010, 300, 24) | QRect(404, 1004, 16, 36);
    const QImage healthy = window.frameAt(1.0f);
    window.save(healthy, "healthy");
    EXPECT_EQ(changedPixels(healthy, bar), 0);

    window.setClock(2.0f);
    window.frame();
    hud->playerInfected(1, Constants::SkullAutoBomb, 2, 0, 0);
    EXPECT_GT(changedPixels(window.frameAt(2.0f), bar), 100);
    const QImage runDown = window.frameAt(22.5f);
    window.save(runDown, "run-down");
    EXPECT_EQ(changedPixels(runDown, bar), 0);
    hud->playerInfected(1, Constants::SkullCured, 0, 0, 0);
    EXPECT_EQ(changedPixels(window.frameAt(23.0f), bar), 0);
}

TEST_F(HudOnGL, HidingTheHudRemovesTheSkullAtOnce)
{
    joinFourPlayers();
    const QRect skull(30, 990, 64, 64);
    window.frameAt(1.0f);
    hud->playerInfected(1, Constants::SkullInvertKeys, 2, 0, 0);
    EXPECT_GT(changedPixels(window.frameAt(1.1f), skull), 100);
    hud->setVisible(false);
    hud->setVisible(true);
    EXPECT_EQ(changedPixels(window.frameAt(1.2f), skull), 0);
}

} // namespace
