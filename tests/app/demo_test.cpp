// The idle demo in process, on a real window and the built demo recording,
// stepped on a frame clock the test holds.
#include "HeldClockGame.h"

#include "app/FuselingClientGui.h"
#include "app/FuselingView.h"
#include "client/FuselingClient.h"
#include "client/GamePlayback.h"
#include "game/GameDrawable.h"
#include "game/PlayerItem.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class IdleDemo : public HeldClockGame
{
protected:
    void TearDown() override
    {
        GamePlayback::instance()->abort();
        HeldClockGame::TearDown();
    }

    GameDrawable *game() const { return gui->view()->game(); }
};

int changedPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60;
        }
    }
    return n;
}

TEST_F(IdleDemo, ShowsTheRecordedFieldAndFiguresOnItsLevel)
{
    for (int i = 0; i < 3; ++i)
        frame();
    // The main menu's idle timer starts the demo between two frames. The frame
    // after it comes as late as reading the recording took: one step of the
    // replay reaches past the recorded player's join, to the field and the
    // round's countdown.
    gui->view()->idleTimerTimeout();
    GamePlayback *playback = GamePlayback::instance();
    ASSERT_TRUE(playback->isPlaying());
    nowMs += 200;
    // The level loads in real time on its thread while the frames go on.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        frame();
        return game()->level() && !playback->isWaitingForLevel();
    }, 120000));
    // Four seconds of the demo: past its countdown, figures on the field. The
    // arena's frames are dear under the sanitizers, so they come 200 ms apart.
    QImage picture;
    for (int i = 0; i < 20; ++i)
        picture = frame(200);
    savePictureBesideLog(picture, "demo");
    ASSERT_TRUE(playback->isPlaying());

    int blocksAndStones = 0;
    for (MapItem *item : game()->knownItems()) {
        if (item->getType() != MapItem::Block && item->getType() != MapItem::Stone)
            continue;
        ++blocksAndStones;
        EXPECT_NE(game()->itemNode(item), nullptr) << item->getX() << "," << item->getY();
        EXPECT_EQ(game()->grid().at(item->getX(), item->getY()), item) << item->getX() << "," << item->getY();
    }
    EXPECT_GT(blocksAndStones, 30);
    const QMap<int, PlayerInfo *> *infos = gui->client()->playerInfoMap();
    EXPECT_EQ(game()->players().size(), infos->size());
    EXPECT_GE(game()->players().size(), 2);
    for (PlayerItem *player : game()->players())
        EXPECT_NE(player->mesh(), nullptr) << player->nick().toStdString();

    // The same frame without the field: its blocks and stones made the picture.
    game()->clear();
    const QImage empty = frame(0);
    savePictureBesideLog(empty, "emptied");
    EXPECT_GT(changedPixels(picture, empty), picture.width() * picture.height() / 20);

    for (const QString &line : messages.lines()) {
        EXPECT_FALSE(line.contains("GameDrawable::addPlayer: mesh not found")) << line.toStdString();
        EXPECT_FALSE(line.contains("GameDrawable::paint: what?")) << line.toStdString();
    }
}

} // namespace
