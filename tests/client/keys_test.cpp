/*
 * Key presses, releases and chat text go into a client, and the frames it then sends to the
 * fixture's server are compared with frames built here by keys, chat and typing. A table of rows
 * feeds one parameterised test that begins in a running round. The separate tests cover the times
 * around a round: before its start, after its stop, during the countdown and in the menu. Frames
 * arrive through the event loop, so a test waits for those it expects and then a little longer to
 * catch a surplus one.
 */
#include "ClientFixture.h"

#include "client/GameStateMachine.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"

#include <QKeyEvent>

#include <vector>

namespace {

// One step of a row. The text is what the key types and stays null for keys such as the arrows; a
// release is passed on by key code alone.
struct Key
{
    bool press;
    int key;
    QString text = QString();
};

Key press(int key, const QString &text = QString())
{
    return {true, key, text};
}

Key release(int key)
{
    return {false, key};
}

// The bits add up: up is 1, down 2, left 4, right 8 and the bomb 16. Up with left gives 5, and
// right with the bomb gives 24.
QByteArray keys(int bits)
{
    KeyPacket packet(0, qint8(bits));
    return stampless(packet);
}

QByteArray chat(const QString &text, bool finished)
{
    MessagePacket packet(-1, text, finished, -1);
    return stampless(packet);
}

// While a line is being typed in a round, the client sends this empty, unfinished message instead
// of the text. The text itself goes out only in the finished message.
QByteArray typing()
{
    return chat(QString(), false);
}

// Keys typed in a running round and the exact frames they make.
struct Typed
{
    const char *label;
    std::vector<Key> keys;
    QList<QByteArray> frames;
    // A row that leaves out the last two fields still checks them: the chat line must end empty
    // and no sound may be asked for.
    QString chatText = QString();
    QStringList sounds = {};
};

// GoogleTest finds this overload by argument type and prints the label for a failing row instead
// of its raw bytes.
void PrintTo(const Typed &row, std::ostream *out)
{
    *out << row.label;
}

std::vector<Key> openAndType(int letters)
{
    std::vector<Key> typed = {press(Qt::Key_Return, "\r")};
    for (int i = 0; i < letters; ++i)
        typed.push_back(press(Qt::Key_A, "a"));
    return typed;
}

QList<QByteArray> notices(int count)
{
    return QList<QByteArray>(count, typing());
}

// Opening the chat line costs one notice and each accepted key one more, while Escape, Backspace,
// Delete and a Return on a blank line send nothing. In the last row 81 presses, one Return and 80
// letters, make 80 notices: one for the Return and 79 for letters, as the 80th letter is refused.
const Typed rows[] = {
    {"up then left, up released", {press(Qt::Key_Up), press(Qt::Key_Left), release(Qt::Key_Up)},
        {keys(1), keys(5), keys(4)}},
    {"bomb is asked for once per press", {press(Qt::Key_Space, " "), release(Qt::Key_Space)}, {keys(16), keys(0)}},
    {"bomb while walking", {press(Qt::Key_Right), press(Qt::Key_Space, " "), release(Qt::Key_Space)},
        {keys(8), keys(24), keys(8)}},
    {"an unmapped release sends the keys", {press(Qt::Key_Down), release(Qt::Key_X)}, {keys(2), keys(2)}},
    {"an unmapped press sends nothing", {press(Qt::Key_X, "x")}, {}},
    {"a chat line is typed and sent",
        {press(Qt::Key_Return, "\r"), press(Qt::Key_H, "h"), press(Qt::Key_I, "i"), press(Qt::Key_Return, "\r")},
        {typing(), typing(), typing(), chat("hi", true)}, "", {"sound:playSoundMessageSent"}},
    {"enter works like return", {press(Qt::Key_Enter, "\r"), press(Qt::Key_H, "h"), press(Qt::Key_Enter, "\r")},
        {typing(), typing(), chat("h", true)}, "", {"sound:playSoundMessageSent"}},
    {"a blank line is not sent", {press(Qt::Key_Return, "\r"), press(Qt::Key_Space, " "), press(Qt::Key_Return)},
        {typing(), typing()}},
    {"action keys type in the chat line", {press(Qt::Key_Return, "\r"), press(Qt::Key_Up)}, {typing(), typing()}},
    {"escape leaves the line, keys walk again",
        {press(Qt::Key_Return, "\r"), press(Qt::Key_A, "a"), press(Qt::Key_Escape), press(Qt::Key_Up)},
        {typing(), typing(), keys(1)}},
    {"backspace and delete take the last character",
        {press(Qt::Key_Return, "\r"), press(Qt::Key_A, "a"), press(Qt::Key_B, "b"), press(Qt::Key_C, "c"),
            press(Qt::Key_Backspace), press(Qt::Key_Delete)},
        {typing(), typing(), typing(), typing()}, "a"},
    // The Return that opened the line takes none of its places.
    {"the line holds 79 characters", openAndType(80), notices(80), QString(79, 'a')},
};

class KeysInARound : public ClientFixture, public ::testing::WithParamInterface<Typed>
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        joinGame();
        receive(new StartGameResponsePacket(1, true));
        // The start of a round makes the client send its held keys once. That frame must have
        // arrived before the list is cleared, or it would turn up later among the frames of the
        // row.
        ASSERT_TRUE(server->waitForFrames(1));
        server->frames.clear();
        log->clear();
    }
};

TEST_P(KeysInARound, MakeTheseFrames)
{
    const Typed &row = GetParam();
    for (const Key &key : row.keys) {
        if (key.press)
            client->processKeyPressed(key.key, key.text);
        else
            client->processKeyReleased(key.key);
    }
    if (!row.frames.isEmpty())
        ASSERT_TRUE(server->waitForFrames(row.frames.size()));
    // Waiting for the expected number alone would miss extra frames, and a row that expects none
    // has nothing else to wait for.
    QTest::qWait(50);
    EXPECT_EQ(server->frames, row.frames);
    EXPECT_EQ(client->chatText(), row.chatText);
    EXPECT_EQ(log->starting("sound:"), row.sounds);
}

INSTANTIATE_TEST_SUITE_P(Client, KeysInARound, ::testing::ValuesIn(rows));

// Presses before the round send nothing but are remembered. Left is released again before the
// start, so the one frame sent then holds up and bomb, 1 + 16 = 17. After the stop a new press
// adds no frame.
TEST_F(ClientFixture, KeysHeldWhileBlockedAreSentWhenTheRoundStarts)
{
    joinGame();
    client->processKeyPressed(Qt::Key_Up);
    client->processKeyPressed(Qt::Key_Left);
    client->processKeyPressed(Qt::Key_Space);
    client->processKeyReleased(Qt::Key_Left);
    receive(new StartGameResponsePacket(1, true));
    ASSERT_TRUE(server->waitForFrames(1));
    QTest::qWait(50);
    EXPECT_EQ(server->frames, QList<QByteArray>({keys(17)}));
    receive(new StopGameResponsePacket(1, false));
    client->processKeyPressed(Qt::Key_Down);
    QTest::qWait(50);
    EXPECT_EQ(server->frames.size(), 1);
}

TEST_F(ClientFixture, ReturnOutsideARunningRoundOpensNoLine)
{
    joinGame();
    GameStateMachine::instance()->setState(2);
    client->processKeyPressed(Qt::Key_Return, "\r");
    client->processKeyPressed(Qt::Key_A, "a");
    QTest::qWait(50);
    EXPECT_TRUE(server->frames.isEmpty());
    EXPECT_TRUE(client->chatText().isEmpty());
}

TEST_F(ClientFixture, AutoRepeatsOfActionKeysAreDropped)
{
    joinGame();
    receive(new StartGameResponsePacket(1, true));
    ASSERT_TRUE(server->waitForFrames(1));
    server->frames.clear();
    // The last constructor argument marks an auto-repeat. Of the four events only the first press
    // and the real release may send, giving 8 and then 0; a repeat let through would add a frame.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), false);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QKeyEvent releaseRepeat(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), false);
    client->keyPressed(&first);
    client->keyPressed(&repeat);
    client->keyReleased(&releaseRepeat);
    client->keyReleased(&released);
    ASSERT_TRUE(server->waitForFrames(2));
    QTest::qWait(50);
    EXPECT_EQ(server->frames, QList<QByteArray>({keys(8), keys(0)}));
}

TEST_F(ClientFixture, EscapeWhileCountingDownLeavesTheGame)
{
    joinGame();
    client->startGame();
    EXPECT_EQ(GameStateMachine::instance()->getState(), 2);
    // No answer from the server is fed in after startGame, so the client must clear the players
    // and the game list and return to the menu by itself, right after sending its leave request.
    client->processKeyPressed(Qt::Key_Escape);
    LeaveGameRequestPacket leave(1, 1);
    StartGameRequestPacket start(1);
    ASSERT_TRUE(server->waitForFrames(2));
    EXPECT_EQ(server->frames, QList<QByteArray>({stampless(start), stampless(leave)}));
    EXPECT_EQ(log->lines, QStringList({"sound:restartMusic(1000)", "removePlayer(1)", "removePlayer(2)", "showMenu",
                                       "showMainMenu"}));
    EXPECT_EQ(GameStateMachine::instance()->getState(), 1);
    EXPECT_FALSE(client->isInGame());
    EXPECT_TRUE(client->gamesList().isEmpty());
}

TEST_F(ClientFixture, MenuChatKeepsTheTypedTextUntilItIsSent)
{
    // Unlike the chat line in a round, the menu chat sends the unfinished text itself.
    client->sendMessage("hel", false);
    EXPECT_EQ(client->chatText(), "hel");
    client->sendMessage("hello", true, 2);
    EXPECT_TRUE(client->chatText().isEmpty());
    MessagePacket typed(-1, "hel", false, -1);
    MessagePacket sent(-1, "hello", true, 2);
    ASSERT_TRUE(server->waitForFrames(2));
    EXPECT_EQ(server->frames, QList<QByteArray>({stampless(typed), stampless(sent)}));
    EXPECT_EQ(log->lines, QStringList({"sound:playSoundMessageSent"}));
}

}
