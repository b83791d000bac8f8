// The menu flow: actions, keys and the client's answers turned into requests and page changes.
#include "FlowLog.h"
#include "GameMenuFixture.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/base/GameSettings.h"
#include "client/base/HelpManager.h"
#include "client/base/LoginSettings.h"
#include "menu/MenuPageBackgroundItem.h"
#include "menu/MenuPageEditableComboBoxItem.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/GameMenuHelp.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "tests/common/WaitCeiling.h"

#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace GameMenuPages;

// Sends a packet through the same steps as a real connection: it is serialized, its bytes go into
// a frame reader, and the reader builds the packet that comes out. The client is thus tested with
// what a receiver would decode. The packet passed in is deleted here, so callers hand over a fresh
// one and must go on with the returned one.
Packet *wire(Packet *packet)
{
    packet->serialize();
    FrameReader reader;
    reader.append(*packet);
    delete packet;
    return reader.takePacket();
}

class FlowTest : public GameMenuFixture
{
protected:
    FlowTest()
        : log(workflow.get())
    {
        // The state machine is one shared instance that outlives a test. It is reset before and
        // after each one, so that a state set here does not leak into the next test.
        GameStateMachine::instance()->setState(Constants::GameStopped);
    }
    ~FlowTest() override { GameStateMachine::instance()->setState(Constants::GameStopped); }

    // Player 1 joined game 1, which player `owner` owns.
    void joinGame(int owner)
    {
        // The answers are fed to the client in the order a server would give them: the login makes
        // it player 1, the list makes game 1 known with its owner, and the join then refers to
        // both. No server is needed. With owner 1 the player owns the game, with 2 somebody else
        // does.
        client->processPacket(wire(new LoginResponsePacket(true, 1, "alice", 3000)));
        client->processPacket(wire(new ListGamesResponsePacket(
            {GameInformation(1, 2, 10, "coding", "level-castle", owner, 143, 31, 300, 0, 0, 1)}, false)));
        client->processPacket(wire(new JoinGameResponsePacket(true, 1, 1, "alice", Constants::ColorGreen)));
    }
    void typeLogin(const QString &nick, const QString &host)
    {
        item<MenuPageTextEditItem>(Main, "lineedit_nick")->setText(nick);
        // The host goes into the line edit of the combo box, as typed text, so it need not be one
        // of the list's entries.
        item<MenuPageEditableComboBoxItem>(Main, "editablecombobox_host_table")->getLineEdit()->setText(host);
    }

    // Collects requests and page changes as text in the order they happen. Tests empty it just
    // before the step they look at, since the preparation may log as well.
    FlowLog log;
};

// One row of the table below: the page and its action, the mode, game state and owner they happen
// under, and the log lines they must cause. Mode 0 is single player and 1 multiplayer; owner 1 is
// the player himself.
struct ActionCase {
    QString page;
    const char *action;
    int gameMode;
    int state;
    int owner;
    QStringList expected;
};

TEST_F(FlowTest, ActionsOnEveryPageBecomeTheirRequestsAndPageChanges)
{
    const QString main = "page(" + Main + ")";
    // The order of the expected lines counts: leaving the lounge asks for the next page first and
    // then sends leaveGameRequest(). Cancel and Leave depend on the mode, as multiplayer returns
    // to the select page and single player to the main page. In states 2 and 3 neither Start nor
    // Leave does anything. An empty list means the action must be ignored, as for the unknown
    // button.
    const ActionCase cases[] = {
        {Main, "button_single_active", 1, 1, 1, {"host()"}},
        {Main, "button_options_active", 0, 1, 1, {"page(" + Video + ")"}},
        {Main, "button_about_active", 0, 1, 1, {"page(" + About + ")"}},
        {Main, "button_unknown_active", 0, 1, 1, {}},
        {Select, "button_join_active", 1, 1, 1, {"joinGame(-1)"}},
        {Select, "button_create_active", 1, 1, 1, {"page(" + Create + ")"}},
        {Select, "button_back_active", 1, 1, 1, {main}},
        {Create, "button_cancel_active", 0, 1, 1, {main}},
        {Create, "button_cancel_active", 1, 1, 1, {"page(" + Select + ")"}},
        {Lounge, "button_start_active", 0, 1, 1, {"gameStartRequest(1)"}},
        {Lounge, "button_start_active", 0, 2, 1, {}},
        {Lounge, "button_start_active", 0, 3, 1, {}},
        // The hidden start button of the others still takes clicks.
        {Lounge, "button_start_active", 0, 1, 2, {}},
        {Lounge, "button_leave_active", 0, 1, 2, {main, "leaveGameRequest()"}},
        {Lounge, "button_leave_active", 1, 1, 2, {"page(" + Select + ")", "leaveGameRequest()"}},
        {Lounge, "button_leave_active", 0, 2, 2, {}},
        {Lounge, "button_leave_active", 0, 3, 2, {}},
        {Video, "button_controls_active", 0, 1, 1, {"page(" + Controls + ")"}},
        {Controls, "button_audio_active", 0, 1, 1, {"page(" + Audio + ")"}},
        {Audio, "button_video_active", 0, 1, 1, {"page(" + Video + ")"}},
        {Audio, "button_cancel_active", 0, 1, 1, {main}},
        {Controls, "button_ok_active", 0, 1, 1, {"updateFullscreen()", main}},
        {About, "button_back_active", 0, 1, 1, {main}},
        {About, "button_quit_active", 0, 1, 1, {}},
    };
    for (const ActionCase &c : cases) {
        // Joining anew for each row replaces the owner that the row before had set.
        joinGame(c.owner);
        client->setGameMode(c.gameMode);
        GameStateMachine::instance()->setState(c.state);
        show(c.page);
        typeLogin("alice", "example.invalid");
        // Emptied after show(), because entering the select page already logs a gameListRequest()
        // of its own.
        log.lines.clear();
        workflow->actionRequest(c.page, c.action);
        EXPECT_EQ(log.lines, c.expected) << c.page.toStdString() << " " << c.action << " state " << c.state
                                         << " owner " << c.owner;
    }
}

TEST_F(FlowTest, SingleStartsTheLocalServerAndLogsInThereWhateverHostIsTyped)
{
    // Starts from the other mode, so the check for SinglePlayer below proves that the button
    // changed it.
    client->setGameMode(FuselingClient::MultiPlayer);
    show(Main);
    typeLogin("alice", "example.invalid");
    log.lines.clear();
    workflow->actionRequest(Main, "button_single_active");
    // Pressing the button just starts the server. The login has to wait until serverOnline()
    // reports that it is running.
    EXPECT_EQ(log.lines, (QStringList{"host()"}));
    workflow->serverOnline(true);
    EXPECT_EQ(log.lines, (QStringList{"host()", "loginRequest(127.0.0.1,alice)"}));
    EXPECT_EQ(client->gameMode(), FuselingClient::SinglePlayer);
    EXPECT_EQ(GameSettings::instance()->login()->host(), "example.invalid");
    // Only the answer to its own request logs in.
    log.lines.clear();
    workflow->serverOnline(true);
    EXPECT_TRUE(log.lines.isEmpty());
}

// Another program's server on the port: the player stays in the menus.
TEST_F(FlowTest, SingleNeverLogsInWhenItsOwnServerCannotStart)
{
    show(Main);
    // The local address is typed on purpose: even then the failed start must not be followed by a
    // login to whatever answers there.
    typeLogin("alice", "127.0.0.1");
    log.lines.clear();
    workflow->actionRequest(Main, "button_single_active");
    workflow->serverOnline(false);
    EXPECT_EQ(log.lines, (QStringList{"host()"}));
}

TEST_F(FlowTest, MultiHostsOnlyForOneOfThisMachinesAddresses)
{
    const struct {
        const char *host;
        QStringList expected;
    } cases[] = {{"127.0.0.1", {"host()", "loginRequest(127.0.0.1,bob)"}},
                 {"localhost", {"loginRequest(localhost,bob)"}},
                 {"192.0.2.7", {"loginRequest(192.0.2.7,bob)"}}};
    show(Main);
    for (const auto &c : cases) {
        typeLogin("bob", c.host);
        log.lines.clear();
        workflow->actionRequest(Main, "button_multi_active");
        EXPECT_EQ(log.lines, c.expected) << c.host;
        EXPECT_EQ(client->gameMode(), FuselingClient::MultiPlayer);
    }
}

TEST_F(FlowTest, ChatLineSendsTypingNoticesAndTheFinishedLineButNeverABlankOne)
{
    workflow->initialize();
    joinGame(1);
    show(Lounge);
    // The lounge's chat line has the focus.
    const auto pressReturn = [this] { menu->keyPressed(Qt::Key_Return, "\r"); };
    auto *say = item<MenuPageTextEditItem>(Lounge, "lineedit_say");
    say->setText("  hi there ");
    log.lines.clear();
    workflow->actionKeyPressed(Lounge, "lineedit_say", Qt::Key_A);
    workflow->actionKeyPressed(Lounge, "lineedit_say", Qt::Key_Return);
    workflow->actionKeyPressed(Lounge, "lineedit_say", Qt::Key_Enter);
    workflow->actionKeyPressed(Lounge, "table_lounge_main", Qt::Key_A);
    // Of the four keys one counts: the letter in the chat line sends the text so far, with 0 for
    // unfinished. Return and Enter send no typing notice, and a key in another item is ignored.
    // The blanks around the text are kept.
    EXPECT_EQ(log.lines, (QStringList{"sendMessage(  hi there ,0,-1)"}));
    EXPECT_EQ(say->getText(), "  hi there ");

    log.lines.clear();
    pressReturn();
    // The 1 marks the line as finished, and the field is emptied for the next one.
    EXPECT_EQ(log.lines, (QStringList{"sendMessage(  hi there ,1,-1)"}));
    EXPECT_EQ(say->getText(), "");

    // Three blanks count as nothing to say: neither a notice nor a line is sent, and the field is
    // left as it was.
    say->setText("   ");
    log.lines.clear();
    workflow->actionKeyPressed(Lounge, "lineedit_say", Qt::Key_B);
    pressReturn();
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(' ').toStdString();
    EXPECT_EQ(say->getText(), "   ");

    // While a game is prepared the finished line stays unsent.
    say->setText("later");
    GameStateMachine::instance()->setState(Constants::GameActive);
    pressReturn();
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_EQ(say->getText(), "later");
}

TEST_F(FlowTest, TheGamesListIsRequestedOnEnteringTheSelectPageAndEverySecondUntilItIsLeft)
{
    show(Select);
    // The first request goes out on entering, so the list does not stay empty for the first
    // second.
    EXPECT_EQ(log.lines, (QStringList{"gameListRequest()"}));
    EXPECT_TRUE(workflow->gameListTimer()->isActive());
    EXPECT_EQ(workflow->gameListTimer()->interval(), 1000);
    // The repeats without waiting a second each.
    log.lines.clear();
    // The real interval was checked above, so it can be shortened to a millisecond here. Waiting
    // for two requests shows that the timer repeats and does not fire just once.
    workflow->gameListTimer()->setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.lines.size() >= 2; }, WaitCeiling));
    EXPECT_EQ(log.lines.first(), "gameListRequest()");
    // Select is entered and left by different ways, so the timer has to start again after having
    // been stopped.
    for (const QString &page : {Create, Select, Lounge, Select, Main}) {
        show(page);
        EXPECT_EQ(workflow->gameListTimer()->isActive(), page == Select) << page.toStdString();
    }
}

TEST_F(FlowTest, AnswersOfTheClientLeadToTheirPages)
{
    const QString create = "page(" + Create + ")";
    struct Case {
        const char *what;
        int gameMode;
        // Each row brings its own call, so answers with different arguments fit into one table.
        std::function<void(GameMenuWorkflow &)> answer;
        QStringList expected;
    };
    // A refusal leaves the player where he is, hence the empty lists. A granted login leads on by
    // mode, to the create page or the select page. A created game is joined at once if it is the
    // player's own, here 7, while one of somebody else leads to the select page. There the log
    // holds just the page change and no gameListRequest(), since page(...) records the wish for a
    // page and not its entry.
    const Case cases[] = {
        {"login single", 0, [](GameMenuWorkflow &w) { w.loginResponse(true); }, {create}},
        {"login multi", 1, [](GameMenuWorkflow &w) { w.loginResponse(true); }, {"page(" + Select + ")"}},
        {"login refused", 1, [](GameMenuWorkflow &w) { w.loginResponse(false); }, {}},
        {"create own", 0, [](GameMenuWorkflow &w) { w.createGameResponse(true, 7, true); }, {"joinGame(7)"}},
        {"create other's", 0, [](GameMenuWorkflow &w) { w.createGameResponse(true, 7, false); },
         {"page(" + Select + ")"}},
        {"create refused", 0, [](GameMenuWorkflow &w) { w.createGameResponse(false, -1, true); }, {}},
        {"join", 1, [](GameMenuWorkflow &w) { w.joinGameResponse(true); }, {"page(" + Lounge + ")"}},
        {"join refused", 1, [](GameMenuWorkflow &w) { w.joinGameResponse(false); }, {}},
        {"main menu", 1, [](GameMenuWorkflow &w) { w.showMainMenu(); }, {"page(" + Main + ")"}},
    };
    for (const Case &c : cases) {
        client->setGameMode(c.gameMode);
        log.lines.clear();
        c.answer(*workflow);
        EXPECT_EQ(log.lines, c.expected) << c.what;
    }
}

TEST_F(FlowTest, AGrantedLoginWritesTheLoginToTheSettingsFile)
{
    show(Main);
    typeLogin("carol", "192.0.2.9");
    // Going to another page with the login typed but not granted must not write it to the file
    // yet.
    workflow->actionRequest(Main, "button_about_active");
    EXPECT_FALSE(QSettings("data/game.ini", QSettings::IniFormat).contains("logindata/nick"));
    // The grant makes the login worth keeping: nick and host now appear in the file as they were
    // typed on the main page.
    workflow->loginResponse(true);
    QSettings file("data/game.ini", QSettings::IniFormat);
    EXPECT_EQ(file.value("logindata/nick").toString(), "carol");
    EXPECT_EQ(file.value("logindata/host").toString(), "192.0.2.9");
}

TEST_F(FlowTest, MainPageIsAnnouncedToTheClientAndTheBackgroundFollowsThePage)
{
    QStringList shown;
    QObject::connect(workflow.get(), &GameMenuWorkflow::mainMenuShown,
                     [&](bool on) { shown << QString::number(on); });
    // The background is an item of a page of its own, so the same item is looked at whichever page
    // is shown.
    auto *background = item<MenuPageBackgroundItem>(Background, "background_main");
    ASSERT_NE(background, nullptr);
    // Lounge comes before Video so that the red has to be taken back, and Main comes last so that
    // its announcement stands out.
    const struct {
        QString page;
        int color;
    } cases[] = {{Select, BackgroundGreen}, {Create, BackgroundGreen}, {Lounge, BackgroundRed},
                 {Video, BackgroundDefault}, {About, BackgroundDefault}, {Main, BackgroundDefault}};
    for (const auto &c : cases) {
        show(c.page);
        EXPECT_EQ(background->currentColor(), c.color) << c.page.toStdString();
    }
    // One announcement per page change, even between two pages that are both not the main one:
    // five times 0, then 1 for Main.
    EXPECT_EQ(shown, (QStringList{"0", "0", "0", "0", "0", "1"}));
}

TEST_F(FlowTest, HintsArePostedForTheShownPageAndTheStartHintOnlyToTheOwner)
{
    GameMenuHelp help(nullptr);
    QStringList posted;
    QObject::connect(HelpManager::instance(), &HelpManager::messageAdded,
                     [&](const QString &page, const QString &message, Constants::HelpSeverity severity,
                         Constants::HelpLocation location, int delay) {
                         EXPECT_EQ(severity, Constants::SeverityInformation);
                         EXPECT_EQ(location, Constants::LocationTopRight);
                         EXPECT_EQ(delay, 15000);
                         // Shortened to what tells the hints apart: the last part of the page's
                         // path and the message up to its first semicolon, as in "lounge.psd:Click
                         // the start".
                         posted << page.section('/', -1) + ":" + message.section(';', 0, 0);
                     });
    joinGame(1);
    help.pageChanged(Lounge);
    // The same game is listed again with player 2 as its owner, so the lounge now gives the hint
    // about the field but not the one about the start.
    joinGame(2);
    help.pageChanged(Lounge);
    help.pageChanged(Video);
    help.pageChanged(Controls);
    // Five hints in all: two for the owner's lounge, one for the other's, none for Video and two
    // for Controls.
    EXPECT_EQ(posted, (QStringList{"lounge.psd:Click the start", "lounge.psd:Click the field below",
                                   "lounge.psd:Click the field below", "options_controls.psd:To calibrate the",
                                   "options_controls.psd:Assign your keys by"}));
    posted.clear();
    help.pageChanged(Main);
    EXPECT_EQ(posted.size(), 3);
}

} // namespace
