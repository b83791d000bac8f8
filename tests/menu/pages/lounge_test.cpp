// The lounge: slots ranked by wins, colour icons, the owner's mark, chat and typing marks.
#include "GameMenuFixture.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/base/GameSettings.h"
#include "client/base/StyleSettings.h"
#include "engine/image/PSDLayerRecord.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPageListItemElement.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/GameMenuInterfaceLounge.h"
#include "server/common/PlayerStats.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/world/PlayerInfo.h"
#include "tests/common/WaitCeiling.h"

#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

using namespace GameMenuPages;

// Sends a packet through the wire format: it is serialized, its bytes go into a FrameReader, and
// the reader builds the packet that comes back. The client in these tests therefore handles a
// decoded packet, and a field lost in serialization would show. The argument is deleted here, so
// pass a fresh heap object and do not use it afterwards.
Packet *wire(Packet *packet)
{
    packet->serialize();
    FrameReader reader;
    reader.append(*packet);
    delete packet;
    return reader.takePacket();
}

// Brings the client by packets to a lounge with two joined players. Tests then work in one of two
// ways: they fill the players map and hand it to the workflow, or they feed more packets to the
// client.
class LoungePage : public GameMenuFixture
{
protected:
    LoungePage()
    {
        // Player 1 owns game 1 and is this client.
        client->processPacket(wire(new LoginResponsePacket(true, 1, "alice", 3000)));
        // The sixth argument is the owner's id and the tenth is the number the lounge shows as its
        // round counter, here 4.
        client->processPacket(wire(new ListGamesResponsePacket(
            {GameInformation(1, 2, 10, "coding", "level-castle", 1, 143, 31, 300, 4, 3, 5)}, false)));
        client->processPacket(wire(new JoinGameResponsePacket(true, 1, 1, "alice", Constants::ColorGreen)));
        client->processPacket(wire(new JoinGameResponsePacket(true, 1, 2, "bob", Constants::ColorBlack)));
        show(Lounge);
        lounge = workflow->loungePage();
    }

    // Adds a player to the local map only; the page learns of it when the test calls
    // playerInfoMapUpdated(&players). Ids must differ within a test, as a repeated id replaces the
    // map entry.
    PlayerInfo *player(int id, const QString &name, int color, int wins)
    {
        auto info = std::make_unique<PlayerInfo>();
        info->setId(id);
        info->setName(name);
        info->setColor(color);
        PlayerStats stats;
        for (int i = 0; i < wins; ++i)
            stats.incrementWins();
        info->setRoundStats(stats);
        // The raw pointer is taken before the move below empties info, which is also why the
        // return value is read back from the map.
        players.insert(id, info.get());
        owned.push_back(std::move(info));
        return players.value(id);
    }
    QString text(const QString &label) { return item<MenuPageLabelItem>(Lounge, label)->text(); }
    PSDLayerRecord *record(const QString &name) { return item<MenuPageItem>(Lounge, name)->getCurrentLayerRecord(); }
    // The newest chat row, or null while the chat is empty, so tests check for null before they
    // read it.
    const MenuPageListItemElement *lastChatRow()
    {
        const auto &rows = item<MenuPageListItem>(Lounge, "table_lounge_main")->getElements();
        return rows.isEmpty() ? nullptr : rows.last();
    }

    GameMenuInterfaceLounge *lounge = nullptr;
    QMap<int, PlayerInfo *> players;
    // Owns what the raw pointers in players refer to, so the map's entries stay valid until the
    // test ends.
    std::vector<std::unique_ptr<PlayerInfo>> owned;
};

TEST_F(LoungePage, PlayersAreRankedByWinsTheTopThreeInYellow)
{
    // The ids run against the wins, so slots filled in id order would fail: 5, 3, 1 and 0 wins put
    // players 3, 1, 4 and 2 in slots 1 to 4.
    player(1, "alice", 4, 3);
    player(2, "bob", 5, 0);
    player(3, "carl", 6, 5);
    player(4, "dana", 8, 1);
    workflow->playerInfoMapUpdated(&players);
    const struct {
        int slot;
        const char *name;
        const char *wins;
        const char *color;
    } ranks[] = {{1, "carl", "5", "#fbfe00"}, {2, "alice", "3", "#fbfe00"}, {3, "dana", "1", "#fbfe00"},
                 {4, "bob", "0", "#3b7d9d"}};
    for (const auto &s : ranks) {
        EXPECT_EQ(text(QString("label_p%1").arg(s.slot)), s.name) << s.slot;
        EXPECT_EQ(text(QString("label_p%1_wins").arg(s.slot)), s.wins) << s.slot;
        EXPECT_EQ(item<MenuPageLabelItem>(Lounge, QString("label_p%1_wins").arg(s.slot))->color(), QColor(s.color));
        EXPECT_TRUE(isVisible(Lounge, QString("p%1_box_active").arg(s.slot)));
        EXPECT_TRUE(isVisible(Lounge, QString("label_rank_%1").arg(s.slot)));
    }
    // With four players, slots 5 to 10 must have a blank name as well as a hidden box and wins
    // label.
    for (int n = 5; n <= 10; ++n) {
        EXPECT_EQ(text(QString("label_p%1").arg(n)), "") << n;
        EXPECT_FALSE(isVisible(Lounge, QString("p%1_box_active").arg(n))) << n;
        EXPECT_FALSE(isVisible(Lounge, QString("label_p%1_wins").arg(n))) << n;
    }
    // Only the owner, player 1, now in slot 2, carries the leader mark.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(isVisible(Lounge, QString("p%1_leader_icon").arg(n)), n == 2) << n;
}

TEST_F(LoungePage, EachPlayersColourIconMovesToItsSlotAndOddColoursHaveNone)
{
    // Icons are named after the colour and not the slot. Alice has colour 3 and slot 1, bob colour
    // 7 and slot 2. Colours 11 and 0 lie outside the ten icons, so eve and zed get none.
    player(1, "alice", 3, 5);
    player(2, "bob", 7, 2);
    player(3, "eve", 11, 1);
    player(4, "zed", 0, 0);
    workflow->playerInfoMapUpdated(&players);
    for (int color = 1; color <= 10; ++color)
        EXPECT_EQ(isVisible(Lounge, QString("p%1_icon").arg(color)), color == 3 || color == 7) << color;
    // Bob's icon must have moved to slot 2, 4 pixels above the top of that slot's box. The height
    // check shows that it was moved and not stretched.
    const PSDLayerRecord *icon = record("p7_icon");
    const PSDLayerRecord *box = record("p2_box_active");
    EXPECT_EQ(icon->top, box->top - 4);
    EXPECT_EQ(icon->height(), 16);
    EXPECT_EQ(record("p3_icon")->top, record("p1_box_active")->top - 4);
    // Their slots are filled all the same.
    EXPECT_EQ(text("label_p3"), "eve");
    EXPECT_EQ(text("label_p4"), "zed");
}

TEST_F(LoungePage, ElevenPlayersFillTenSlots)
{
    // Wins equal the id, so p11 leads and slot 10 goes to p2, while p1 with a single win is left
    // out. The colours stay within 1 to 10, and players 1 and 11 share colour 2.
    for (int id = 1; id <= 11; ++id)
        player(id, QString("p%1").arg(id), 1 + id % 10, id);
    workflow->playerInfoMapUpdated(&players);
    EXPECT_EQ(text("label_p1"), "p11");
    EXPECT_EQ(text("label_p10"), "p2");
}

TEST_F(LoungePage, StartButtonForTheOwnerReadyForTheOthersAndTheRoundCounter)
{
    EXPECT_TRUE(isVisible(Lounge, "button_start"));
    EXPECT_FALSE(isVisible(Lounge, "button_ready"));
    EXPECT_EQ(text("label_games_counter"), "4");
    // A list naming another owner, as the games list refresh brings it.
    client->processPacket(wire(new ListGamesResponsePacket(
        {GameInformation(1, 2, 10, "coding", "level-castle", 2, 143, 31, 300, 6, 5, 5)}, false)));
    // Only the owner's id went from 1 to 2, and that alone swaps the two buttons for this client,
    // which is player 1.
    EXPECT_FALSE(isVisible(Lounge, "button_start"));
    EXPECT_TRUE(isVisible(Lounge, "button_ready"));
    EXPECT_EQ(text("label_games_counter"), "6");
    // After leaving the page the list no longer reaches it.
    show(Main);
    client->processPacket(wire(new ListGamesResponsePacket(
        {GameInformation(1, 2, 10, "coding", "level-castle", 1, 143, 31, 300, 7, 5, 5)}, false)));
    // The list that arrived while the main page was showing is picked up on entry, so the counter
    // goes from 6 to 7.
    show(Lounge);
    EXPECT_EQ(text("label_games_counter"), "7");
}

TEST_F(LoungePage, LongMessagesAreCutToTheChatLineKeepingTheNameAndColouredBySender)
{
    // The limit comes from the input line itself, so the test holds whatever length that line
    // allows.
    const int max = item<MenuPageTextEditItem>(Lounge, "lineedit_say")->getMaxLength();
    ASSERT_GT(max, 0);
    const QString longText = QString(max + 10, 'x');
    // The text is ten letters over the limit. Those ten are dropped and three dots added, while
    // the "bob: " in front does not count towards the limit.
    workflow->messageReceived(2, "bob: " + longText, true);
    const MenuPageListItemElement *row = lastChatRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getText(), "bob: " + QString(max, 'x') + "...");
    // Black players are shown grey, with a black outline.
    EXPECT_EQ(row->color(), QColor(128, 128, 128, 255));
    EXPECT_EQ(row->outlineColor(), QColor(0, 0, 0, 255));
    EXPECT_TRUE(row->isEmphasised());

    // Exactly at the limit nothing is cut and no dots appear, which guards against an off-by-one
    // error.
    const QString exact = "alice: " + QString(max, 'y');
    workflow->messageReceived(1, exact, true);
    EXPECT_EQ(lastChatRow()->getText(), exact);
    EXPECT_EQ(lastChatRow()->color(), GameSettings::instance()->style()->color(Constants::ColorGreen));
    // Unknown senders are shown in the first colour.
    workflow->messageReceived(42, "server notice", true);
    EXPECT_EQ(lastChatRow()->color(), GameSettings::instance()->style()->color(Constants::ColorWhite));
    // Typing notices add no row.
    workflow->messageReceived(1, "alice: y", false);
    // Three finished messages came in, from players 2, 1 and 42, hence three rows.
    EXPECT_EQ(item<MenuPageListItem>(Lounge, "table_lounge_main")->getElementCount(), 3);

    workflow->actionRequest(Lounge, "button_leave_active");
    EXPECT_EQ(item<MenuPageListItem>(Lounge, "table_lounge_main")->getElementCount(), 0);
}

TEST_F(LoungePage, AKnownSenderWithAColourOutsideTheTenIsShownInTheFirst)
{
    client->processPacket(wire(new JoinGameResponsePacket(true, 1, 3, "carol", Constants::Color(11))));
    // Proves that the client knows player 3, so the first colour seen below comes from the odd
    // colour value and not from the rule for unknown senders.
    ASSERT_NE(client->playerInfo(3), nullptr);
    workflow->messageReceived(3, "carol: hi", true);
    ASSERT_NE(lastChatRow(), nullptr);
    EXPECT_EQ(lastChatRow()->color(), GameSettings::instance()->style()->color(Constants::ColorWhite));
}

TEST_F(LoungePage, ANewChatLineScrollsTheChatToItsEnd)
{
    auto *chat = item<MenuPageListItem>(Lounge, "table_lounge_main");
    for (int i = 0; i < 40; ++i)
        workflow->messageReceived(1, QString("alice: line %1").arg(i), true);
    // Starting from the top makes the move visible: the offset is 0 here and turns negative as the
    // list scrolls down.
    chat->scrollTo(0.0f);
    ASSERT_EQ(chat->scrollOffset(), 0.0f);
    workflow->messageReceived(1, "alice: the newest", true);
    const float end = chat->scrollOffset();
    // Forty-one rows do not fit: the list has moved up to show the last.
    EXPECT_LT(end, 0.0f);
    // An explicit scroll to the end must give the same offset, so the test needs no row height.
    chat->scrollTo(1.0f);
    EXPECT_FLOAT_EQ(chat->scrollOffset(), end);
}

TEST_F(LoungePage, TypingMarksShowForTheSendersSlotAndGoSixSecondsAfterTheLastNotice)
{
    // Bob's one win puts him in slot 1 and alice in slot 2, so slot numbers and player ids are
    // crossed on purpose.
    player(1, "alice", 3, 0);
    player(2, "bob", 2, 1);
    workflow->playerInfoMapUpdated(&players);
    workflow->messageReceived(1, "alice: h", false);
    EXPECT_TRUE(isVisible(Lounge, "p2_box_type"));
    EXPECT_FALSE(isVisible(Lounge, "p1_box_type"));
    // The timer is looked up by slot and not by player id: alice is player 1, but her mark belongs
    // to slot 2.
    QTimer *mark = lounge->typingTimer(2);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isActive());
    EXPECT_EQ(mark->interval(), 6000);
    // A second notice restarts the same timer.
    mark->start(10);
    workflow->messageReceived(1, "alice: he", false);
    // The same pointer shows that the running timer was restarted and not replaced by a second
    // one, which could hide the mark too early.
    EXPECT_EQ(lounge->typingTimer(2), mark);
    EXPECT_EQ(mark->interval(), 6000);
    // Above the 10 ms it had, so restarted; only a stall of six seconds could hide that.
    EXPECT_GT(mark->remainingTime(), 10);
    // Its timeout, here brought forward, takes the mark away.
    mark->start(1);
    // The timeout is delivered by the event loop, which qWaitFor keeps running. Afterwards the
    // slot has no timer any more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isVisible(Lounge, "p2_box_type"); }, WaitCeiling));
    EXPECT_EQ(lounge->typingTimer(2), nullptr);

    workflow->messageReceived(2, "bob: x", false);
    EXPECT_TRUE(isVisible(Lounge, "p1_box_type"));
    // A finished message takes the mark away at once, without waiting for the timeout.
    workflow->messageReceived(2, "bob: xy", true);
    EXPECT_FALSE(isVisible(Lounge, "p1_box_type"));
    // A sender without a slot changes no mark, though the message shows.
    const int rows = item<MenuPageListItem>(Lounge, "table_lounge_main")->getElementCount();
    // Id 9 is not in the players map. Of its two messages only the finished one adds a row.
    workflow->messageReceived(9, "x", false);
    workflow->messageReceived(9, "stranger: hi", true);
    for (int n = 1; n <= 10; ++n)
        EXPECT_FALSE(isVisible(Lounge, QString("p%1_box_type").arg(n))) << n;
    EXPECT_EQ(item<MenuPageListItem>(Lounge, "table_lounge_main")->getElementCount(), rows + 1);
}

TEST_F(LoungePage, TheChatTextTypedInTheGameReturnsToTheChatLine)
{
    // What the player typed in the round's chat bar, through the client's key handling.
    client->initializeSocket();
    GameStateMachine::instance()->setState(Constants::GameRunning);
    // Return opens the chat bar and the next two keys fill it. No second Return follows, so "hi"
    // stays unsent and is still there when the game stops.
    client->processKeyPressed(Qt::Key_Return, QString());
    client->processKeyPressed(Qt::Key_H, "h");
    client->processKeyPressed(Qt::Key_I, "i");
    // The state machine is a shared singleton, so the running state must not be left set for later
    // tests.
    GameStateMachine::instance()->setState(Constants::GameStopped);
    ASSERT_EQ(client->chatText(), "hi");
    auto *say = item<MenuPageTextEditItem>(Lounge, "lineedit_say");
    // Showing the menu again copies the client's unsent text into the chat line and gives it the
    // focus, so the player can type on.
    workflow->menuVisible(true);
    EXPECT_EQ(say->getText(), "hi");
    EXPECT_TRUE(say->hasFocus());
    EXPECT_TRUE(say->isActive());
}

} // namespace
