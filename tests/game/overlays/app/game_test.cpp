// One hosted round as a player sees it: the application object on a 1024 x 576
// window hosts its own server on loopback, four more clients join, and every
// overlay is probed on the window's own pictures. The
// frame clock is the real one plus jumps the test makes, so what takes
// seconds of frame time needs no waiting; the server keeps real time, and
// its round lasts until the host ends it with F10 when the probes are done. Each
// probe compares the frame with the overlay against the same frame (clock
// held) without it, so the arena behind does not count.
#include "GameDataDirectory.h"

#include "app/FuselingClientGui.h"
#include "app/FuselingView.h"
#include "audio/SoundManager.h"
#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/HeadlessClient.h"
#include "client/base/CreateGameSettings.h"
#include "client/base/GameSettings.h"
#include "client/base/HelpManager.h"
#include "engine/render/Drawable.h"
#include "game/GameDrawable.h"
#include "game/overlays/AnimatedGameMessage.h"
#include "game/overlays/CountdownDrawable.h"
#include "game/overlays/GameHelpDrawable.h"
#include "game/overlays/GameMessagingDrawable.h"
#include "game/overlays/GameWinDrawable.h"
#include "game/overlays/LoadingDrawable.h"
#include "game/overlays/RoundsDrawable.h"
#include "menu/MenuDrawable.h"
#include "server/GameTimings.h"
#include "server/world/PlayerInfo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Longer than any machine takes to reach the end of the round, which the host brings about itself.
const int RoundSeconds = 3600;
// Waits for what the server, the players and the window do; only a fault reaches it.
const int CeilingMs = 180000;

// Places in the overlays' 1920 x 1080 screen.
const QRect LoadingArea(1605, 985, 300, 80);
const QRect DigitArea(560, 290, 800, 500);
const QRect BannerBand(0, 300, 1920, 480);
const QRect Icon(1800, 30, 100, 80);
const QRect MusicMuteArea(1850, 1010, 48, 48);
const QRect BubbleRight(1440, 100, 480, 180);
const QRect BubbleLeft(0, 100, 480, 180);

const QColor IconColours[11] = {QColor(), QColor(0xffffff), QColor(0x202020), QColor(0xff1b1b), QColor(0x51fb07),
    QColor(0x0072ff), QColor(0xc0c0c0), QColor(0xfdba02), QColor(0x9b30ff), QColor(0x00e5ff), QColor(0xff6000)};
// The countdown's "GO!", 1, 2 and 3, by seconds left.
const QColor DigitColours[4] = {QColor(90, 250, 90), QColor(250, 240, 60), QColor(255, 170, 40), QColor(255, 80, 60)};

int distance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

int nearest(const QColor &colour, const QColor *table, int first, int last)
{
    int best = first;
    for (int i = first; i <= last; ++i) {
        if (distance(colour, table[i]) < distance(colour, table[best]))
            best = i;
    }
    return best;
}

QRect onWindow(const QImage &picture, const QRect &virtualRect)
{
    const double k = picture.width() / 1920.0;
    return QRect(int(virtualRect.left() * k), int(virtualRect.top() * k), std::max(1, int(virtualRect.width() * k)),
        std::max(1, int(virtualRect.height() * k)));
}

// Pixels of the rectangle where the two pictures differ by more than 40.
int differing(const QImage &with, const QImage &without, const QRect &virtualRect)
{
    const QRect r = onWindow(with, virtualRect);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += distance(QColor(with.pixel(x, y)), QColor(without.pixel(x, y))) > 40 ? 1 : 0;
    }
    return n;
}

// The mean colour of the pixels that the overlay changed, and how far they reach across.
struct Change {
    QColor colour;
    int left = -1;
    int right = -1;
    int count = 0;
};

Change changeOf(const QImage &with, const QImage &without, const QRect &virtualRect)
{
    const QRect r = onWindow(with, virtualRect);
    long sum[3] = {0, 0, 0};
    Change change;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(with.pixel(x, y));
            if (distance(c, QColor(without.pixel(x, y))) <= 40)
                continue;
            sum[0] += c.red();
            sum[1] += c.green();
            sum[2] += c.blue();
            change.left = change.count == 0 ? x : std::min(change.left, x);
            change.right = std::max(change.right, x);
            ++change.count;
        }
    }
    if (change.count > 0) {
        change.colour = QColor(int(sum[0] / change.count), int(sum[1] / change.count), int(sum[2] / change.count));
    }
    return change;
}

QColor meanAt(const QImage &picture, int virtualX, int virtualY)
{
    const QRect r = onWindow(picture, QRect(virtualX - 3, virtualY - 3, 6, 6));
    long sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(picture.pixel(x, y));
            sum[0] += c.red();
            sum[1] += c.green();
            sum[2] += c.blue();
            ++n;
        }
    }
    return QColor(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
}

// Light pixels of the rectangle: text over the darker panel and game.
int lightIn(const QImage &picture, const QRect &virtualRect)
{
    const QRect r = onWindow(picture, virtualRect);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(picture.pixel(x, y)) > 170;
    return n;
}

bool isGrey(const QColor &c)
{
    return distance(c, QColor(c.red(), c.red(), c.red())) < 25 && std::abs(c.green() - c.blue()) < 25;
}

// The left channel of 16-bit stereo frames, or of a mono file's frames.
std::vector<float> leftChannel(const QByteArray &pcm, int channels)
{
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    std::vector<float> out(size_t(pcm.size() / 2 / channels));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(s[i * size_t(channels)]);
    return out;
}

std::vector<float> waveSamples(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const int channels = qFromLittleEndian<quint16>(bytes.constData() + 22);
    const int data = int(bytes.indexOf("data"));
    if (data < 0)
        return {};
    return leftChannel(bytes.mid(data + 8), channels);
}

// The frame from which the output matches the start of the sample best
// (normalised correlation), searched from frame from on; -1 when nothing
// matches well. From is left at the first frame too near the output's end to
// be searched: a longer output's search goes on there.
long findSample(const std::vector<float> &output, const std::vector<float> &sample, long &from)
{
    const size_t window = std::min<size_t>(4096, sample.size());
    const size_t skip = std::min<size_t>(2000, sample.size() - window);
    const float *start = sample.data() + skip;
    double sampleEnergy = 0;
    for (size_t i = 0; i < window; ++i)
        sampleEnergy += double(start[i]) * start[i];
    long best = -1;
    double bestScore = 0.6;
    long at = std::max(0L, from);
    for (; at + long(window + skip) < long(output.size()); at += 4) {
        const float *heard = output.data() + at + skip;
        double dot = 0, energy = 0;
        for (size_t i = 0; i < window; i += 2) {
            const double o = heard[i];
            dot += o * start[i];
            energy += o * o;
        }
        if (energy <= 0)
            continue;
        const double score = dot / std::sqrt(energy * sampleEnergy * 0.5);
        if (score > bestScore) {
            bestScore = score;
            best = at;
        }
    }
    from = at;
    return best;
}

class OverlaysInAGame : public ::testing::Test {
protected:
    OverlaysInAGame()
        : directory({{"development/showsplash", false}, {"development/music", false}})
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", soundFile().toLocal8Bit());
    }

    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        GameSettings::instance()->createGameSingle()->setBotCount(0);
        GameSettings::instance()->createGameMulti()->setBotCount(0);
        gui = std::make_unique<FuselingClientGui>(nullptr);
        gui->client()->setPort(0);
        GameTimings timings;
        timings.synchronizeRetry = 20;
        timings.nextRoundDelay = 60000;
        gui->client()->setServerTimings(timings);
        real.start();
        gui->view()->setClock([this] { return frozen >= 0 ? frozen : real.elapsed() + offset; });
        gui->initialize();
        ASSERT_FALSE(gui->view()->glFailed());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui->view()));
    }

    void TearDown() override
    {
        guest.reset();
        standing.clear();
        gui.reset();
    }

    // A client that logs in, joins the game and stands where it starts.
    std::unique_ptr<HeadlessClient> joined(const QString &nick, int gameId, QObject *scope)
    {
        auto client = std::make_unique<HeadlessClient>();
        client->initializeSocket();
        client->setPort(gui->client()->port());
        HeadlessClient *raw = client.get();
        QObject::connect(raw, &HeadlessClient::loginResponse, scope, [raw, gameId] { raw->joinGame(gameId); });
        client->setLoginOnConnect(true);
        client->loginRequest("127.0.0.1", nick);
        return client;
    }

    QString soundFile() const { return directory.path() + "/sound.raw"; }
    qint64 clockMs() const { return frozen >= 0 ? frozen : real.elapsed() + offset; }
    // Holds the frame clock, so that two frames show the same moment.
    void hold() { frozen = clockMs(); }
    void advance(qint64 ms) { frozen += ms; }
    void release()
    {
        offset = frozen - real.elapsed();
        frozen = -1;
    }
    QImage shot() { return gui->view()->grabFramebuffer(); }
    // The frame with the drawable and the same frame without it, clock held.
    std::pair<QImage, QImage> withAndWithout(Drawable *drawable)
    {
        const QImage with = shot();
        drawable->setVisible(false);
        const QImage without = shot();
        drawable->setVisible(true);
        return {with, without};
    }
    bool waitFor(const std::function<bool()> &condition, int ms = CeilingMs) { return QTest::qWaitFor(condition, ms); }

    GameWorkingDirectory directory;
    std::unique_ptr<FuselingClientGui> gui;
    std::vector<std::unique_ptr<HeadlessClient>> standing;
    std::unique_ptr<HeadlessClient> guest;
    QElapsedTimer real;
    qint64 offset = 0;
    qint64 frozen = -1;
};

TEST_F(OverlaysInAGame, AHostedRoundShowsEveryOverlayInTurn)
{
    FuselingClient *client = gui->client();
    FuselingView *view = gui->view();
    client->host();
    ASSERT_TRUE(client->isHosting());
    QSignalSpy login(client, &FuselingClient::loginResponse);
    client->setLoginOnConnect(true);
    client->loginRequest("127.0.0.1", "coder");
    ASSERT_TRUE(waitFor([&] { return login.count() > 0; }));
    ASSERT_TRUE(login.first().first().toBool());
    // What the connections below write to lives as long as this.
    QObject scope;
    int gameId = -1;
    QObject::connect(
        client, &FuselingClient::createGameResponse, &scope, [&](bool ok, int id, bool) { gameId = ok ? id : -2; });
    client->createGame("overlays", "level-castle", 2, RoundSeconds, 10,
        Constants::ExtraBomb | Constants::ExtraFlame | Constants::ExtraSpeedup, Constants::DimensionSmall);
    ASSERT_TRUE(waitFor([&] { return gameId != -1; }));
    ASSERT_GT(gameId, 0);

    // The loading sign, bottom right, while the level loads.
    {
        SCOPED_TRACE("loading");
        QSignalSpy loaded(view->game(), &GameDrawable::levelLoaded);
        client->joinGame(gameId);
        int sign = -1;
        ASSERT_TRUE(waitFor([&] {
            if (sign < 0 && view->loading()->isVisible()) {
                hold();
                // Its alpha is the clock's fraction of a second.
                advance(1800 - frozen % 1000);
                const QImage with = shot();
                view->loading()->setLoading(false);
                const QImage without = shot();
                view->loading()->setLoading(true);
                release();
                sign = differing(with, without, LoadingArea);
                savePictureBesideLog(with, "loading");
            }
            return loaded.count() > 0;
        }));
        EXPECT_GT(sign, 400);
        EXPECT_FALSE(view->loading()->isVisible());
    }

    // Four more clients join. Three only stand in their corners: computer players could
    // all die by their own bombs and end the round before the test does. The guest joins
    // last, so its colour is the fifth: a coloured one, which the death below turns grey
    // (the first two, white and near-black, are grey already).
    for (const char *nick : {"north", "east", "south"}) {
        standing.push_back(joined(nick, gameId, &scope));
        const int expected = int(standing.size()) + 1;
        ASSERT_TRUE(waitFor([&] { return client->playerInfos().size() == expected; }));
    }
    guest = joined("guest", gameId, &scope);
    ASSERT_TRUE(waitFor([&] { return client->playerInfos().size() == 5; }));

    // The round banner centred at 3 s, then the countdown's layers one after
    // the other. The frame clock is held from the moment the game shows, so
    // that however long the figures' first frame takes, no frame time passes
    // unseen; each digit is given two seconds to fade before the next.
    {
        SCOPED_TRACE("countdown");
        QObject countdownScope;
        QList<int> lit;
        Change banner;
        QObject::connect(
            client, &FuselingClient::showGame, &countdownScope,
            [&] {
                hold();
                shot();
                advance(3000);
                const auto [with, without] = withAndWithout(view->rounds());
                savePictureBesideLog(with, "banner");
                banner = changeOf(with, without, BannerBand);
            },
            Qt::QueuedConnection);
        QObject::connect(
            client, &FuselingClient::countdown, &countdownScope,
            [&](int left) {
                const auto [with, without] = withAndWithout(view->countdown());
                savePictureBesideLog(with, QString("countdown-%1").arg(left));
                const Change digit = changeOf(with, without, DigitArea);
                lit.append(digit.count > 300 ? nearest(digit.colour, DigitColours, 0, 3) : -1);
                EXPECT_EQ(lit.last(), left) << left << " " << digit.count;
                advance(2000);
                shot();
            },
            Qt::QueuedConnection);
        client->startGame(gameId);
        const bool counted = waitFor(
            [&] { return lit.size() == 4 && GameStateMachine::instance()->getState() == Constants::GameRunning; });
        release();
        ASSERT_TRUE(counted) << lit.size();
        EXPECT_EQ(lit, (QList<int>{3, 2, 1, 0}));
        EXPECT_GT(banner.count, 300);
        EXPECT_NEAR((banner.left + banner.right) / 2.0, view->width() / 2.0, view->width() * 0.04);
    }

    // The players' icons from the right, in id order and colour, 10 pixels apart.
    const QList<PlayerInfo *> players = client->playerInfos();
    {
        SCOPED_TRACE("icons");
        hold();
        const QImage picture = shot();
        release();
        savePictureBesideLog(picture, "icons");
        ASSERT_EQ(players.size(), 5);
        for (int n = 0; n < players.size(); ++n) {
            const QColor probe = meanAt(picture, Icon.left() + 25 - n * (Icon.width() + 10), Icon.top() + 50);
            EXPECT_EQ(nearest(probe, IconColours, 1, 10), players[n]->getColor()) << n;
        }
    }

    // The guest stands on its own bomb, and its icon turns grey within 1.6 s
    // of its death (a coloured icon: the own one is white, as grey as it gets).
    // The frame clock is held meanwhile, so the icon starts from full colour.
    {
        SCOPED_TRACE("death");
        const auto found =
            std::find_if(players.begin(), players.end(), [](PlayerInfo *p) { return p->getName() == "guest"; });
        ASSERT_NE(found, players.end());
        PlayerInfo *victim = *found;
        ASSERT_FALSE(victim->isKilled());
        hold();
        guest->processKeyPressed(Qt::Key_Space);
        guest->processKeyReleased(Qt::Key_Space);
        const bool killed = waitFor([&] { return victim->isKilled(); });
        const QImage fresh = shot();
        advance(1600);
        const QImage grey = shot();
        release();
        ASSERT_TRUE(killed);
        savePictureBesideLog(grey, "grey");
        const int n = int(found - players.begin());
        const QPoint at(Icon.left() + 25 - n * (Icon.width() + 10), Icon.top() + 50);
        EXPECT_EQ(nearest(meanAt(fresh, at.x(), at.y()), IconColours, 1, 10), victim->getColor());
        EXPECT_FALSE(isGrey(meanAt(fresh, at.x(), at.y())));
        EXPECT_TRUE(isGrey(meanAt(grey, at.x(), at.y()))) << qPrintable(meanAt(grey, at.x(), at.y()).name());
    }

    // F2 mutes the music, and the HUD shows it from the next frame on.
    {
        SCOPED_TRACE("mute");
        QApplication::setActiveWindow(view);
        ASSERT_EQ(QApplication::activeWindow(), view);
        hold();
        const QImage loud = shot();
        QTest::keyClick(view, Qt::Key_F2);
        EXPECT_TRUE(SoundManager::instance()->isMusicMuted());
        shot();
        const QImage muted = shot();
        QTest::keyClick(view, Qt::Key_F2);
        shot();
        const QImage again = shot();
        release();
        savePictureBesideLog(muted, "muted");
        EXPECT_GT(differing(muted, loud, MusicMuteArea), 200);
        EXPECT_EQ(differing(again, loud, MusicMuteArea), 0);
    }

    // The second client's line, gone 10 s of frame time later. A line's life starts at the
    // last frame's time, so the clock is held and drawn before the line is sent: however
    // long it takes to come, it starts at the held moment.
    {
        SCOPED_TRACE("chat");
        GameMessagingDrawable *chat = view->messaging();
        hold();
        shot();
        guest->sendMessage("hello from the guest", true);
        ASSERT_TRUE(waitFor([&] {
            return std::any_of(chat->messages().begin(), chat->messages().end(),
                [](AnimatedGameMessage *m) { return m->text() == "guest: hello from the guest"; });
        }));
        const int lines = int(chat->messages().size());
        const QRect line(5, 1025 - 25 * lines - 16, 600, 25 * lines + 16);
        const auto [with, without] = withAndWithout(chat);
        savePictureBesideLog(with, "chat");
        EXPECT_GT(differing(with, without, line), 150);
        advance(10100);
        shot();
        const auto [later, laterWithout] = withAndWithout(chat);
        release();
        EXPECT_TRUE(chat->messages().isEmpty());
        EXPECT_EQ(differing(later, laterWithout, line), 0);
    }

    // The host ends the round: the results rows, the end sound after a pause, gone after 8 s.
    // The frame clock is held from the end on, so that the rows are shown 1.5 s in however
    // long the end sound takes to reach the output.
    {
        SCOPED_TRACE("results");
        GameWinDrawable *results = view->winScreen();
        qint64 endFrame = -1;
        QObject resultsScope;
        QObject::connect(GameStateMachine::instance(), &GameStateMachine::stateChanged, &resultsScope, [&] {
            if (endFrame < 0 && GameStateMachine::instance()->getState() == Constants::GameStopped) {
                endFrame = QFileInfo(soundFile()).size() / 4;
                hold();
            }
        });
        QTest::keyClick(view, Qt::Key_F10);
        ASSERT_TRUE(waitFor([&] { return endFrame >= 0; }));
        ASSERT_TRUE(results->isVisible());
        const std::vector<float> sample = waveSamples(results->isDraw() ? "data/sfx/draw.wav" : "data/sfx/win.wav");
        ASSERT_GT(sample.size(), 8000u);
        // Searched on as each tenth of a second of output comes, from the end on: what was
        // searched before held no match.
        long start = -1;
        qint64 searched = 0;
        long from = 0;
        waitFor([&] {
            QFile output(soundFile());
            if (!output.open(QIODevice::ReadOnly) || output.size() < searched + 17640 || !output.seek(endFrame * 4))
                return false;
            searched = output.size();
            const long at = findSample(leftChannel(output.readAll(), 2), sample, from);
            start = at < 0 ? -1 : endFrame + at;
            return start >= 0;
        });
        shot();
        advance(1500);
        const QImage table = shot();
        release();
        savePictureBesideLog(table, "results");
        // Each row shows its rank and its player's colour icon; below the
        // fifth there is no row. (The panel is see-through: what the game
        // shows behind it tells no bar from none, its rank's light text does.)
        const QList<GameWinDrawable::Ranked> &ranking = results->ranking();
        ASSERT_EQ(ranking.size(), 5);
        const auto rowTop = [](int row) { return 300 + (row - 1) * 70; };
        const auto rank = [&](int row) { return lightIn(table, QRect(580, rowTop(row) + 5, 40, 50)); };
        for (int row = 1; row <= 5; ++row) {
            const QColor icon = meanAt(table, 660, rowTop(row) + 30);
            EXPECT_EQ(nearest(icon, IconColours, 1, 10), ranking[row - 1].colour) << row;
            EXPECT_LT(distance(icon, IconColours[ranking[row - 1].colour]), 40) << row;
            EXPECT_GT(rank(row), 20) << row;
        }
        for (int row = 6; row <= 10; ++row)
            EXPECT_EQ(rank(row), 0) << row;

        ASSERT_GE(start, 0) << "the end sound is not in the output";
        const double after = double(start - endFrame) / 44100.0;
        RecordProperty("end_sound_after_ms", int(after * 1000));
        // Never before its half second; how late a loaded machine writes it is reported, not bounded.
        EXPECT_GT(after, 0.3);

        hold();
        advance(8100);
        shot();
        shot();
        release();
        EXPECT_FALSE(results->isVisible());
    }

    // Leaving brings the menu back; a notice shows as a bubble at the top right.
    {
        SCOPED_TRACE("help");
        QTest::keyClick(view, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return view->menu()->isVisible() && view->helpBubbles()->isVisible(); }));
        hold();
        shot();
        HelpManager::instance()->addMessage(
            QString(), "back in the menu;see you", Constants::SeverityInformation, Constants::LocationTopRight, 0);
        shot();
        advance(1500);
        const auto [with, without] = withAndWithout(view->helpBubbles());
        release();
        savePictureBesideLog(with, "bubble");
        EXPECT_GT(differing(with, without, BubbleRight), 3000);
        EXPECT_EQ(differing(with, without, BubbleLeft), 0);
    }
}

} // namespace
