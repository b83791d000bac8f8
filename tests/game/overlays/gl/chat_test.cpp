// The chat bar: typing in a running round, received lines and their expiry.
#include "ClientFixture.h"
#include "OverlayWindow.h"

#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "client/base/HelpManager.h"
#include "game/overlays/AnimatedGameMessage.h"
#include "game/overlays/GameMessagingDrawable.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/TimePacket.h"
#include "tests/common/FullDisk.h"
#include "tests/common/WaitCeiling.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The row of the j-th received line (0 newest), just above its baseline.
QRect lineRow(int j)
{
    const int bottom = 1025 - 25 * (j + 1);
    return QRect(5, bottom - 16, 600, 16);
}

class ChatOnGL : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(window.open([this](RenderDevice *device) { chat = new GameMessagingDrawable(device); }));
        joinGame();
        chat->setVisible(true);
        clock = 1.0f;
        window.frameAt(clock);
    }

    void TearDown() override
    {
        delete chat;
        ClientFixture::TearDown();
    }

    void press(int key, const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        chat->keyPressEvent(&event);
    }

    QImage step(float seconds)
    {
        clock += seconds;
        return window.frameAt(clock);
    }

    OverlayWindow window;
    GameMessagingDrawable *chat = nullptr;
    float clock = 0.0f;
};

TEST_F(ChatOnGL, ReturnInARunningRoundSlidesTheBarUpAndTheLineShowsOnceItHasArrived)
{
    const QRect input(300, 1057 - 24, 400, 24);
    EXPECT_EQ(chat->barOffset(), 1120);
    GameStateMachine::instance()->setState(Constants::GameRunning);
    press(Qt::Key_Return);
    EXPECT_TRUE(chat->isTyping());
    for (const QString &c : {"h", "i", "!"})
        press(c.at(0).unicode(), c);
    EXPECT_EQ(chat->inputText(), "hi!");
    const QImage sliding = step(0.15f);
    window.save(sliding, "sliding");
    EXPECT_EQ(chat->barOffset(), 1070);
    // The bar is still below the line's place, and the line is not drawn.
    EXPECT_EQ(changedPixels(sliding, input), 0);
    const QImage open = step(0.2f);
    window.save(open, "open");
    EXPECT_EQ(chat->barOffset(), 1020);
    EXPECT_GT(changedPixels(open, QRect(300, 1040, 300, 20), meanColour(open, 1000, 1050, 1)), 30);

    // Return sends (in the client) and closes the bar with an empty line.
    press(Qt::Key_Return);
    EXPECT_FALSE(chat->isTyping());
    EXPECT_TRUE(chat->inputText().isEmpty());
    step(0.35f);
    EXPECT_EQ(chat->barOffset(), 1120);
}

TEST_F(ChatOnGL, TypingKeepsSeventyNineCharactersEditsAndEscapeAndIgnoresKeysOutsideARunningRound)
{
    struct Case {
        int state;
        int characters;
        int length;
    };
    const Case cases[] = {{Constants::GameRunning, 85, 79}, {Constants::GameRunning, 3, 3},
                          {Constants::GameStopped, 5, 0}, {Constants::GameActive, 5, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        GameStateMachine::instance()->setState(Constants::GameRunning);
        press(Qt::Key_Escape);
        if (chat->isTyping())
            press(Qt::Key_Escape);
        ASSERT_TRUE(chat->inputText().isEmpty());
        ASSERT_FALSE(chat->isTyping());
        GameStateMachine::instance()->setState(c.state);
        press(Qt::Key_Return);
        for (int i = 0; i < c.characters; ++i)
            press(Qt::Key_A, "a");
        EXPECT_EQ(chat->inputText().size(), c.length);
        EXPECT_EQ(chat->isTyping(), c.state == Constants::GameRunning);
    }
    GameStateMachine::instance()->setState(Constants::GameRunning);
    press(Qt::Key_Return);
    for (const QString &c : {"a", "b", "c"})
        press(c.at(0).unicode(), c);
    press(Qt::Key_Backspace);
    press(Qt::Key_Delete);
    EXPECT_EQ(chat->inputText(), "a");
    press(Qt::Key_Shift);
    EXPECT_EQ(chat->inputText(), "a");
    press(Qt::Key_Escape);
    EXPECT_FALSE(chat->isTyping());
    EXPECT_TRUE(chat->inputText().isEmpty());
    // Closed by the game state, not a key: down at once when the last toggle is long past.
    press(Qt::Key_Return);
    step(1.0f);
    GameStateMachine::instance()->setState(Constants::GameStopped);
    EXPECT_FALSE(chat->isTyping());
    EXPECT_EQ(chat->barOffset(), 1120);
}

// The bar and the client read the same keys, the Return's own text among them.
TEST_F(ChatOnGL, TheBarShowsExactlyTheLineTheClientSendsAtItsFullLength)
{
    GameStateMachine::instance()->setState(Constants::GameRunning);
    server->frames.clear();
    const auto both = [this](int key, const QString &text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        chat->keyPressEvent(&event);
        client->keyPressed(&event);
    };
    both(Qt::Key_Return, "\r");
    // Letters that tell each place apart, more than the line holds.
    for (int i = 0; i < 85; ++i) {
        const QChar letter('a' + i % 26);
        both(Qt::Key_A + i % 26, letter);
    }
    const QString shown = chat->inputText();
    both(Qt::Key_Return, "\r");
    // Typing notices for the Return and each letter kept, then the line.
    MessagePacket notice(-1, QString(), false, -1);
    const QByteArray typing = stampless(notice);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !server->frames.isEmpty() && server->frames.last() != typing; }, WaitCeiling));
    MessagePacket sent(-1, shown, true, -1);
    EXPECT_EQ(server->frames.last(), stampless(sent));
    EXPECT_EQ(server->frames.size(), 81);
    EXPECT_EQ(shown.size(), GameMessagingDrawable::LineLength);
    // The 79th letter typed, a's place 78 onwards: 78 % 26 = 0.
    EXPECT_EQ(shown.back(), QChar('a'));
}

TEST_F(ChatOnGL, LinesStackNewestLowestFadeWithAgeAndExpireInArrivalOrder)
{
    const QColor black(0, 0, 0);
    chat->messageReceived(2, "first line", true);
    step(1.0f);
    chat->messageReceived(2, "typing notice", false);
    chat->messageReceived(2, "second line", true);
    step(1.0f);
    chat->messageReceived(1, "third %s %n line", true);
    const QImage three = step(0.0f);
    window.save(three, "three");
    ASSERT_EQ(chat->messages().size(), 3);
    EXPECT_EQ(chat->messages().first()->text(), "third %s %n line");
    for (int j = 0; j < 3; ++j)
        EXPECT_GT(changedPixels(three, lineRow(j), black), 50) << j;
    EXPECT_EQ(changedPixels(three, lineRow(3), black), 0);
    // Grey 0.75 at alpha 1, 0.92 and 0.84: the oldest line is the faintest.
    EXPECT_GT(brightColour(three, lineRow(0)).red(), brightColour(three, lineRow(2)).red());

    step(7.9f);
    EXPECT_EQ(chat->messages().size(), 3);
    step(0.2f);
    ASSERT_EQ(chat->messages().size(), 2);
    EXPECT_EQ(chat->messages().last()->text(), "second line");
    step(1.0f);
    ASSERT_EQ(chat->messages().size(), 1);
    const QImage last = step(0.0f);
    EXPECT_GT(changedPixels(last, lineRow(0), black), 50);
    EXPECT_EQ(changedPixels(last, lineRow(1), black), 0);
    step(1.0f);
    EXPECT_TRUE(chat->messages().isEmpty());
    EXPECT_EQ(changedPixels(step(0.0f), QRect(0, 800, 1920, 200), black), 0);
}

TEST_F(ChatOnGL, AnExpiredLineIsRemovedWhereverItStands)
{
    chat->messageReceived(2, "older", true);
    step(1.0f);
    chat->messageReceived(2, "newer", true);
    // The newer line announces its expiry first, as a line received twice as
    // fast as the clock would.
    AnimatedGameMessage *newer = chat->messages().first();
    emit newer->expired();
    ASSERT_EQ(chat->messages().size(), 1);
    EXPECT_EQ(chat->messages().first()->text(), "older");
}

TEST_F(ChatOnGL, ALineReceivedWhileTheViewIsHiddenIsNeverShown)
{
    chat->setVisible(false);
    chat->messageReceived(2, "unseen", true);
    chat->setVisible(true);
    EXPECT_TRUE(chat->messages().isEmpty());
    EXPECT_EQ(changedPixels(step(0.1f), lineRow(0), QColor(0, 0, 0)), 0);
}

// The help bubbles are hidden for the whole round: what goes wrong in it is
// said on its message line instead, hints are not.
TEST_F(ChatOnGL, ARecordingTheDiskRefusesIsSaidOnTheMessageLine)
{
    FullDisk disk;
    ASSERT_TRUE(disk.isMounted()) << "needs root";
    GamePlayback *playback = GamePlayback::instance();
    playback->clearPacketQueue();
    playback->record(new TimePacket(30));
    ASSERT_TRUE(disk.fill());
    playback->save("round.tqr");
    playback->clearPacketQueue();
    HelpManager::instance()->addMessage(QString(), "your ips are;10.0.0.1", Constants::SeverityInformation);
    ASSERT_EQ(chat->messages().size(), 1);
    EXPECT_EQ(chat->messages().first()->text(), "Unable to save round.tqr!");
    const QImage shown = step(0.0f);
    window.save(shown, "refused");
    EXPECT_GT(changedPixels(shown, lineRow(0), QColor(0, 0, 0)), 50);
    EXPECT_EQ(changedPixels(shown, lineRow(1), QColor(0, 0, 0)), 0);
}

} // namespace
