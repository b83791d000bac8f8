/*
 * Tests how a bot picks and carries out options, which keys steer it to a cell, and how its thread
 * starts, pauses and ends. ScriptedBot adds the options a test prepared after the base class has
 * done its thinking, and counts its passes. The choice and key tests call the bot directly on the
 * test's thread, without starting its own; the thread tests start it and watch atomic counters
 * that the bot's thread raises. There a pass thinks only after wakeUp and a report of the bot's
 * own position.
 */
#include "tests/common/WaitCeiling.h"

#include "bots/Bot.h"
#include "bots/BotBombAction.h"
#include "bots/BotIdleAction.h"
#include "bots/BotOption.h"
#include "bots/BotWalkAction.h"
#include "server/common/Constants.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// A bot whose think proposes what the test prepared.
class ScriptedBot : public Bot
{
public:
    // The thread has to end here, before propose and the counters are destroyed and while the
    // overrides can still be called.
    ~ScriptedBot() override { stop(); }

    std::function<void(QList<BotOption *> &)> propose;
    std::atomic<int> thinks{0};
    std::atomic<int> stops{0};

    void think() override
    {
        Bot::think();
        ++thinks;
        // An empty function is the case of nothing proposed; calling it would throw.
        if (propose)
            propose(options);
    }
    void afterStop() override { ++stops; }

    void place(float px, float py, int tx, int ty)
    {
        x = px;
        y = py;
        targetX = tx;
        targetY = ty;
    }
};

BotOption *walkOption(int score, qint8 keys)
{
    auto *action = new BotWalkAction;
    action->setKeys(keys);
    return new BotOption(action, score);
}

struct Emitted
{
    QList<int> walks;
    int bombs = 0;
};

Emitted runOnePass(ScriptedBot &bot)
{
    Emitted emitted;
    // Without a receiver object these run directly in the emitting call, so emitted is complete
    // when executeActions returns.
    QObject::connect(&bot, &Bot::walk, [&](qint8 keys) { emitted.walks.append(keys); });
    QObject::connect(&bot, &Bot::bomb, [&] { ++emitted.bombs; });
    bot.think();
    bot.chooseActions();
    bot.executeActions();
    return emitted;
}

TEST(BotChoice, TheHighestScoreWinsAndTheFirstOfEqualScores)
{
    struct Case
    {
        const char *name;
        std::function<void(QList<BotOption *> &)> propose;
        // Zero in this list is a walk that releases all keys, unlike an empty list, which means no
        // walk was emitted.
        QList<int> walks;
        int bombs;
    };
    const QList<Case> cases = {
        {"BombBeatsWalk", [](QList<BotOption *> &o) {
             o.append(walkOption(1, Constants::KeyUp));
             o.append(new BotOption(new BotBombAction, 2));
         }, {}, 1},
        {"FirstOfTwoWalks", [](QList<BotOption *> &o) {
             // Both score 1, so the earlier KeyLeft must win.
             o.append(walkOption(1, Constants::KeyLeft));
             o.append(walkOption(1, Constants::KeyRight));
         }, {Constants::KeyLeft}, 0},
        {"IdleReleasesKeys", [](QList<BotOption *> &o) { o.append(new BotOption(new BotIdleAction, 0)); }, {0}, 0},
        {"NothingProposed", nullptr, {}, 0},
    };
    for (const Case &c : cases) {
        ScriptedBot bot;
        bot.propose = c.propose;
        const Emitted emitted = runOnePass(bot);
        EXPECT_EQ(emitted.walks, c.walks) << c.name;
        EXPECT_EQ(emitted.bombs, c.bombs) << c.name;
    }
}

TEST(BotKeys, KeysSteerTowardTheTargetCellCentre)
{
    struct Case
    {
        float x, y;
        int targetX, targetY;
        int keys;
    };
    // The goal is the cell centre, target plus 0.5, with y growing downward: from (3.2, 3.9) to
    // cell (3, 3) the centre is (3.5, 3.5), so right and up.
    const QList<Case> cases = {
        {3.5f, 2.2f, 3, 3, Constants::KeyDown},
        {3.7f, 3.5f, 3, 3, Constants::KeyLeft},
        {3.2f, 3.9f, 3, 3, Constants::KeyRight | Constants::KeyUp},
        {3.5f, 3.5f, 3, 3, 0},
        {0.5f, 0.5f, 2, 0, Constants::KeyRight},
        {5.5f, 5.5f, 5, 4, Constants::KeyUp},
    };
    for (const Case &c : cases) {
        ScriptedBot bot;
        bot.place(c.x, c.y, c.targetX, c.targetY);
        EXPECT_EQ(bot.keysTowardTarget(), c.keys) << c.x << "," << c.y << " to " << c.targetX << "," << c.targetY;
    }
}

class BotThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A direct connection counts in the emitting thread, so no event loop is needed.
        QObject::connect(&bot, &Bot::sync, &bot, [this] { ++syncs; }, Qt::DirectConnection);
        bot.updatePlayerId(3);
        bot.start();
    }

    ScriptedBot bot;
    std::atomic<int> syncs{0};
};

TEST_F(BotThread, SyncsWithoutThinkingUntilTheOwnPositionIsKnown)
{
    bot.wakeUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return syncs >= 2; }, WaitCeiling));
    EXPECT_EQ(bot.thinks, 0);

    bot.updatePlayerPosition(7, 1.5f, 1.5f, 0.0f);
    const int before = syncs;
    // Two more syncs, since the first may belong to a pass that began before the position arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return syncs >= before + 2; }, WaitCeiling));
    EXPECT_EQ(bot.thinks, 0) << "another player's position is not the own one";

    bot.updatePlayerPosition(3, 1.5f, 2.5f, 0.0f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bot.thinks >= 2; }, WaitCeiling));
    EXPECT_EQ(bot.getCell(), QPoint(1, 2));
}

TEST_F(BotThread, IdleAndDeathEndThePlayingLoopAndWakeUpRestartsIt)
{
    // Each way of leaving gets the same round. The idle at the end of the body makes sure the
    // second one starts from rest too.
    for (auto leave : {&Bot::idle, &Bot::die}) {
        bot.wakeUp();
        bot.updatePlayerPosition(3, 0.5f, 0.5f, 0.0f);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bot.thinks >= 1; }, WaitCeiling));
        (bot.*leave)();
        // One pass may still be under way when the state changes.
        QThread::msleep(150);
        const int settled = syncs;
        QThread::msleep(250);
        EXPECT_EQ(syncs, settled);
        // The position is forgotten until the next round reports it.
        bot.thinks = 0;
        bot.wakeUp();
        const int woken = syncs;
        // Syncs show that the loop runs again, which makes the zero thinks below meaningful.
        ASSERT_TRUE(QTest::qWaitFor([&] { return syncs >= woken + 2; }, WaitCeiling));
        EXPECT_EQ(bot.thinks, 0);
        bot.idle();
        QThread::msleep(150);
    }
    EXPECT_EQ(bot.getState(), Bot::StateIdle);
}

TEST_F(BotThread, WakeUpRightAfterIdleKeepsPlaying)
{
    bot.wakeUp();
    bot.updatePlayerPosition(3, 0.5f, 0.5f, 0.0f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bot.thinks >= 1; }, WaitCeiling));
    bot.idle();
    bot.wakeUp();
    const int thinks = bot.thinks;
    // Positions keep arriving while a round runs, as from the server.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        bot.updatePlayerPosition(3, 0.5f, 0.5f, 0.0f);
        // Two passes rather than one, as a pass begun before idle could account for the first.
        return bot.thinks >= thinks + 2;
    }, WaitCeiling));
}

TEST_F(BotThread, StopEndsTheThreadOnceWhateverFollows)
{
    bot.wakeUp();
    bot.updatePlayerPosition(3, 0.5f, 0.5f, 0.0f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bot.thinks >= 1; }, WaitCeiling));
    const int thinksBefore = bot.thinks;
    bot.stop();
    EXPECT_LE(bot.thinks - thinksBefore, 1) << "stop waits at most for one sleep and one pass";
    EXPECT_TRUE(bot.isFinished());
    EXPECT_EQ(bot.getState(), Bot::StateStopped);
    // The second stop must not call afterStop again, and wakeUp must not revive a stopped bot.
    bot.stop();
    bot.wakeUp();
    EXPECT_EQ(bot.getState(), Bot::StateStopped);
    EXPECT_EQ(bot.stops, 1);
}

TEST(BotLifetime, DeletingARunningBotStopsItsThreadFirst)
{
    // State 0 is started but never woken, 1 is deleted just after waking, and 2 has thought at
    // least once.
    for (int state = 0; state < 3; ++state) {
        auto *bot = new ScriptedBot;
        bot->propose = [](QList<BotOption *> &o) { o.append(walkOption(1, Constants::KeyDown)); };
        bot->updatePlayerId(1);
        bot->start();
        if (state > 0) {
            bot->wakeUp();
            bot->updatePlayerPosition(1, 0.5f, 0.5f, 0.0f);
        }
        if (state > 1)
            ASSERT_TRUE(QTest::qWaitFor([&] { return bot->thinks >= 1; }, WaitCeiling));
        delete bot;
    }
}

}
