// The recent hosts in "history.tq", the main page's fields and lights, the
// game list page and the credits.
#include "GameMenuFixture.h"

#include "client/FuselingClient.h"
#include "client/base/GameSettings.h"
#include "client/base/LoginSettings.h"
#include "menu/MenuPageEditableComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPageScrollImageItem.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/GameMenuInterfaceMain.h"
#include "menu/pages/GameMenuInterfaceSelect.h"
#include "menu/pages/HostHistory.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "tests/common/FullDisk.h"
#include "tests/common/MessageCapture.h"
#include "tests/common/TemporaryWorkingDirectory.h"
#include "tests/common/WaitCeiling.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#include <sys/resource.h>

namespace {

using namespace GameMenuPages;

// Replaces history.tq in the current directory, so the caller must already be in a temporary one.
// A failed ASSERT leaves only this helper, and the calling test goes on.
void writeHistory(const QByteArray &text)
{
    QFile file("history.tq");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray readHistory()
{
    QFile file("history.tq");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QStringList rows(const MenuPageListItem *list)
{
    QStringList texts;
    for (int i = 0; i < list->getElementCount(); ++i)
        texts << list->getElementText(i);
    return texts;
}

TEST(HostHistory, KeepsThreeDistinctNonBlankHostsMostRecentFirst)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The history uses a relative file name, so the working directory decides which file is read
    // and written.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    HostHistory history;
    history.load();
    EXPECT_TRUE(history.isEmpty());

    // The blank line, the second a and the line of spaces are skipped. That leaves a, b, c and d,
    // of which the first three are kept.
    writeHistory("a\n\nb\na\n  \nc\nd\n");
    history.load();
    EXPECT_EQ(history, (QStringList{"a", "b", "c"}));
    // A known host moves to the front, while a new one is put before all three, giving four
    // entries. The history itself is unchanged, as the second call still finds a, b and c in
    // order.
    EXPECT_EQ(history.listWith("c"), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(history.listWith("x"), (QStringList{"x", "a", "b", "c"}));

    // The steps build on each other, and each add() rewrites the file. Adding b moves it to the
    // front, d pushes out c, the empty name changes nothing, and " e " keeps its spaces and pushes
    // out a.
    const struct {
        const char *host;
        QByteArray file;
    } steps[] = {{"b", "b\na\nc\n"}, {"d", "d\nb\na\n"}, {"", "d\nb\na\n"}, {" e ", " e \nd\nb\n"}};
    for (const auto &step : steps) {
        history.add(step.host);
        EXPECT_EQ(readHistory(), step.file) << step.host;
    }
    // Steps out of the directory before QTemporaryDir removes it at the end of the scope.
    QDir::setCurrent(previous);
}

// The most the process has held resident so far, in MiB.
long peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB. It is a high-water mark that never falls, so a difference of
    // two readings shows only new growth.
    return usage.ru_maxrss / 1024;
}

// What is read is bounded: a line too long for a host name is none, and
// nothing past the first bytes is read at all, however large the file.
TEST(HostHistory, ReadsOnlyHostNamesOfBoundedLengthFromTheStartOfTheFile)
{
    // The message expected in the loop spells these limits out as 255 and 16384, so a change to
    // either constant needs a change there too.
    const qint64 limit = HostHistory::ReadLimit;
    const QByteArray longest(HostHistory::MaxHostLength, 'l');
    // Each file is head, then gap zero bytes, then tail. The last field says whether load() must
    // report that it ignored something.
    const struct {
        const char *label;
        QByteArray head;
        qint64 gap;
        QByteArray tail;
        QStringList hosts;
        bool ignored;
    } cases[] = {
        {"the longest name", longest + "\nb\n", 0, "", {QString(longest), "b"}, false},
        {"a name too long", longest + "l\nb\n", 0, "", {"b"}, true},
        {"a host past the limit", "a\n", limit, "\nb\n", {"a"}, true},
        {"a host cut by the limit", "a\n" + QByteArray(limit - 4, '\n') + "bb\n", 0, "", {"a"}, true},
        {"one line of 300 MB", "", 300 << 20, "\nb\n", {}, true},
    };
    // In the cut case, "a" and the newlines take 2 + 16380 = 16382 bytes, so "bb" ends exactly at
    // byte 16384 and its newline falls outside. Without that newline the name might be incomplete,
    // so it is not taken.
    for (const auto &row : cases) {
        TemporaryWorkingDirectory directory;
        writeHistory(row.head);
        QFile file("history.tq");
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Left as a hole of zero bytes, so the large file costs no disk.
        ASSERT_TRUE(file.resize(file.size() + row.gap));
        // Moves to the new end, so that the tail lands behind the hole.
        ASSERT_TRUE(file.seek(file.size()));
        file.write(row.tail);
        // Closing flushes the buffered tail, which load() has to find when it opens the file by
        // name.
        file.close();
        // Read after the file is built, so that only the memory load() needs counts. Reading the
        // 300 MB line whole would go far past the 64 MiB allowed.
        const long residentBefore = peakResidentMiB();
        MessageCapture log;
        HostHistory history;
        history.load();
        EXPECT_EQ(history, row.hosts) << row.label;
        EXPECT_LT(peakResidentMiB() - residentBefore, 64) << row.label;
        // One message at most per load, however many lines were dropped, and none when everything
        // was kept.
        EXPECT_EQ(log.starting("HostHistory::load: history.tq: lines longer than 255 characters or past its first "
                               "16384 bytes are ignored")
                      .size(),
            row.ignored ? 1 : 0)
            << row.label;
    }
}

// The old file's page is all the disk has: a longer history cannot be written
// in its place and leaves the old one whole.
TEST(HostHistory, AWriteTheDiskRefusesLeavesTheOldFileWhole)
{
    FullDisk disk;
    ASSERT_TRUE(disk.isMounted()) << "needs root";
    // The old history must be written before the disk is filled, or there would be nothing to
    // preserve.
    writeHistory("old.example\n");
    ASSERT_TRUE(disk.fill());
    MessageCapture log;
    HostHistory history;
    // With 4096-byte pages, 5000 letters do not fit in the single page the old file holds, so the
    // write has to fail.
    history.add(QString(5000, QLatin1Char('h')));
    EXPECT_EQ(readHistory(), QByteArray("old.example\n"));
    // Besides the old history only the filler remains, so the failed save leaves no partial or
    // temporary file behind.
    EXPECT_EQ(QDir().entryList(QDir::Files), (QStringList{"filler", "history.tq"}));
    EXPECT_EQ(log.starting("HostHistory::save: history.tq not written: No space left on device").size(), 1)
        << log.lines().join('\n').toStdString();
}

using MainPage = GameMenuFixture;

TEST_F(MainPage, HostListStartsWithTheConfiguredHostAndATypedHostStays)
{
    // Set before the page is shown, because showing it fills the fields from these settings.
    GameSettings::instance()->login()->setHost("127.0.0.1");
    GameSettings::instance()->login()->setNick("dora");
    show(Main);
    auto *hosts = item<MenuPageEditableComboBoxItem>(Main, "editablecombobox_host_table");
    EXPECT_EQ(rows(hosts), (QStringList{"127.0.0.1"}));
    EXPECT_EQ(hosts->getLineEdit()->getText(), "127.0.0.1");
    EXPECT_EQ(item<MenuPageTextEditItem>(Main, "lineedit_nick")->getText(), "dora");

    // The configured host is second in this file. On the next visit it must come first and appear
    // only once.
    writeHistory("192.0.2.1\n127.0.0.1\n");
    // This text is neither in the list nor in the settings, so it can only survive the visit to
    // the other page if the refill leaves the edit line alone.
    hosts->getLineEdit()->setText("typed.example");
    show(Select);
    show(Main);
    EXPECT_EQ(rows(hosts), (QStringList{"127.0.0.1", "192.0.2.1"}));
    EXPECT_EQ(hosts->getLineEdit()->getText(), "typed.example");

    // Storing takes the typed text and not the list's first entry: it becomes the configured host
    // and goes to the front of the saved history.
    workflow->mainPage()->storeLogin();
    EXPECT_EQ(GameSettings::instance()->login()->host(), "typed.example");
    EXPECT_EQ(readHistory(), "typed.example\n192.0.2.1\n127.0.0.1\n");
}

TEST_F(MainPage, LightsFollowConnectionAndServerAndTheVersionIsDimmed)
{
    show(Main);
    EXPECT_FALSE(isVisible(Main, "led_green"));
    EXPECT_FALSE(isVisible(Main, "led_orange"));
    auto *version = item<MenuPageLabelItem>(Main, "label_version");
    EXPECT_EQ(version->text(), "version 1.0, revision 1280");
    EXPECT_EQ(version->alpha(), 100);

    client->initializeSocket();
    // Port 0 lets the system pick a free port, so the test does not depend on a fixed one being
    // available.
    client->setPort(0);
    client->host();
    client->loginRequest("127.0.0.1", "dora");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->isConnected(); }, WaitCeiling));
    workflow->serverOnline(true);
    EXPECT_TRUE(isVisible(Main, "led_green"));
    EXPECT_TRUE(isVisible(Main, "led_orange"));
    // Off the main page the lights are left alone.
    show(About);
    // Switched off by hand, so that any update made while another page is showing would be seen as
    // the light coming back on.
    item<MenuPageItem>(Main, "led_green")->setVisible(false);
    workflow->serverOnline(true);
    EXPECT_FALSE(isVisible(Main, "led_green"));
}

TEST_F(MainPage, TheConnectedLightGoesOffAsTheHostChangesToAnUnreachableOne)
{
    // Both connections are queued, so each call arrives only when the event loop runs, after the
    // code that emitted the signal has returned.
    QObject::connect(client.get(), &FuselingClient::loginResponse, workflow.get(), &GameMenuWorkflow::loginResponse,
        Qt::QueuedConnection);
    QObject::connect(workflow.get(), &GameMenuWorkflow::loginRequest, client.get(), &FuselingClient::loginRequest,
        Qt::QueuedConnection);
    client->initializeSocket();
    client->setPort(0);
    client->host();
    client->loginRequest("127.0.0.1", "dora");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->isConnected(); }, WaitCeiling));
    show(Main);
    ASSERT_TRUE(isVisible(Main, "led_green"));

    // Created after the first login was answered, so the first entry it records is the answer for
    // the new host.
    QSignalSpy refused(client.get(), &FuselingClient::loginResponse);
    item<MenuPageEditableComboBoxItem>(Main, "editablecombobox_host_table")->getLineEdit()->setText("256.1.1.1");
    workflow->actionRequest(Main, "button_multi_active");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refused.isEmpty(); }, WaitCeiling));
    ASSERT_FALSE(refused.first().at(0).toBool());
    // The spy sees the signal as it is emitted, but the workflow's queued slot has yet to run.
    // Without this the light would still be on.
    processEvents();
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(isVisible(Main, "led_green"));
}

// Gives back a new packet decoded from the serialized bytes of the one passed in, which is deleted
// here.
Packet *wire(Packet *packet)
{
    packet->serialize();
    FrameReader reader;
    reader.append(*packet);
    delete packet;
    return reader.takePacket();
}

// Tests rely on the fixed values: at most 8 players, a time of 180, current round 2 and final
// round 3.
GameInformation game(int id, int players, const QString &level = "level-castle", int extras = 0)
{
    return GameInformation(id, players, 8, QStringLiteral("game %1").arg(id), level, 1, 143, extras, 180, 2, 1, 3);
}

class SelectPage : public GameMenuFixture
{
protected:
    SelectPage()
    {
        // Client and workflow live in one thread, so this default connection calls the slot
        // directly. The page is up to date when list() returns, and no events need processing.
        QObject::connect(client.get(), &FuselingClient::gamesListUpdated, workflow.get(),
                         &GameMenuWorkflow::gamesListUpdated);
        show(Select);
        table = item<MenuPageListItem>(Select, "table_games_main");
    }
    void list(const QList<GameInformation> &games)
    {
        client->processPacket(wire(new ListGamesResponsePacket(games, false)));
    }
    QString text(const char *label) { return item<MenuPageLabelItem>(Select, label)->text(); }
    // A label is at 255 when a game is selected and dimmed to 40 when none is.
    int alpha(const char *label) { return item<MenuPageLabelItem>(Select, label)->alpha(); }

    MenuPageListItem *table = nullptr;
};

TEST_F(SelectPage, CountersSumTheListedGamesAndTheirPlayers)
{
    list({game(4, 3), game(9, 2)});
    EXPECT_EQ(rows(table), (QStringList{"game 4", "game 9"}));
    EXPECT_EQ(text("label_server_games"), "2");
    EXPECT_EQ(text("label_server_players"), "5");
    // An empty list must reset both counters to 0 and not leave the old sums standing.
    list({});
    EXPECT_EQ(text("label_server_games"), "0");
    EXPECT_EQ(text("label_server_players"), "0");
}

TEST_F(SelectPage, CountsAServerClaimsBeyondAGameAreShownWithinIt)
{
    constexpr int huge = std::numeric_limits<int>::max();
    const auto claimed = [](int id, int rounds) {
        return GameInformation(id, huge, huge, "big", "level-castle", 1, 143, 0, 180, huge, huge, rounds);
    };
    // Each game claims the largest int as its players, but counts as 10, so the two add up to 20
    // instead of overflowing.
    list({claimed(1, 3), claimed(2, huge)});
    EXPECT_EQ(text("label_server_players"), "20");
    table->setSelectedIndex(0);
    workflow->actionRequest(Select, "table_games_main");
    EXPECT_EQ(text("label_selected_level_players"), "10/10");
    // The current round is held to one above the final one: a claim of 2147483647 with 3 rounds
    // shows 4.
    EXPECT_EQ(text("label_current_round"), "4");
    table->setSelectedIndex(1);
    workflow->actionRequest(Select, "table_games_main");
    // One above the largest int is 2147483648, which no longer fits an int, so the sum needs a
    // wider type.
    EXPECT_EQ(text("label_current_round"), "2147483648");
    EXPECT_EQ(text("label_final_round"), "2147483647");
}

TEST_F(SelectPage, TheSelectedGameIsKeptByIdAcrossRefreshes)
{
    // Game 3 has two extras bits set, its own level and two players, so its details differ from
    // those of the other rows.
    list({game(1, 1), game(2, 1), game(3, 2, "level-mansion", 1 | 8)});
    table->setSelectedIndex(2);
    workflow->actionRequest(Select, "table_games_main");
    EXPECT_EQ(workflow->selectPage()->selectedGameId(), 3);
    EXPECT_EQ(text("label_selected_level_players"), "2/8");
    EXPECT_EQ(text("label_selected_level_time"), "180");
    EXPECT_EQ(text("label_current_round"), "2");
    EXPECT_EQ(text("label_final_round"), "3");
    EXPECT_EQ(alpha("label_selected_level_players"), 255);
    EXPECT_TRUE(isVisible(Select, "bomb_extra_visible"));
    EXPECT_FALSE(isVisible(Select, "flame_extra_visible"));
    EXPECT_TRUE(isVisible(Select, "kick_extra_visible"));
    EXPECT_TRUE(isVisible(Select, "pixmap_level_preview_mansion"));
    EXPECT_FALSE(isVisible(Select, "pixmap_level_preview_castle"));

    // Moved from row 2 to row 0.
    list({game(3, 2, "level-mansion"), game(1, 1), game(2, 1)});
    // The selection follows game 3 to its new row. Keeping the index 2 would have selected game 2.
    EXPECT_EQ(table->getSelectedIndex(), 0);
    EXPECT_EQ(workflow->selectPage()->selectedGameId(), 3);

    // Gone while a row stays at the old index: the first row.
    table->setSelectedIndex(2);
    // Neither game 3, chosen earlier, nor game 2, now at index 2, is in this list. Row 2 still
    // exists, so the first row is selected, which is game 1.
    list({game(1, 1), game(5, 1), game(6, 1)});
    EXPECT_EQ(table->getSelectedIndex(), 0);
    EXPECT_EQ(workflow->selectPage()->selectedGameId(), 1);

    // Shorter than the old index: nothing.
    table->setSelectedIndex(2);
    list({game(1, 1)});
    // Index 2 no longer exists, so nothing is selected even though one game is listed. The details
    // fall back to zeros, dimmed labels and no preview.
    EXPECT_EQ(workflow->selectPage()->selectedGameId(), -1);
    EXPECT_EQ(text("label_selected_level_players"), "0/0");
    EXPECT_EQ(text("label_selected_level_time"), "0");
    EXPECT_EQ(text("label_current_round"), "0");
    EXPECT_EQ(text("label_final_round"), "0");
    for (const char *label : {"label_selected_level_players", "label_selected_level_time", "label_current_round",
                              "label_final_round"})
        EXPECT_EQ(alpha(label), 40) << label;
    for (const char *preview : {"pixmap_level_preview_castle", "pixmap_level_preview_mansion",
                                "pixmap_level_preview_space", "pixmap_level_preview_pirateship"})
        EXPECT_FALSE(isVisible(Select, preview)) << preview;

    // Off the page nothing is selected.
    table->setSelectedIndex(0);
    // Row 0 was selected just before, so the -1 comes from leaving the page.
    show(Main);
    EXPECT_EQ(workflow->selectPage()->selectedGameId(), -1);
}

TEST_F(SelectPage, TheDummyLevelShowsNoPreview)
{
    list({game(1, 1, "level-dummy")});
    table->setSelectedIndex(0);
    workflow->actionRequest(Select, "table_games_main");
    for (const char *preview : {"pixmap_level_preview_castle", "pixmap_level_preview_mansion",
                                "pixmap_level_preview_space", "pixmap_level_preview_pirateship"})
        EXPECT_FALSE(isVisible(Select, preview)) << preview;
    // Full opacity shows that the game is selected, so the missing preview is due to its level.
    EXPECT_EQ(alpha("label_final_round"), 255);
}

TEST_F(MainPage, EveryVisitToTheCreditsStartsTheScrollerOver)
{
    show(About);
    auto *credits = item<MenuPageScrollImageItem>(About, "image_scroll_credits");
    // The scroller follows the fixture's clock: animate() is given 0 and still moves on to where
    // 130 puts it.
    clock.setNow(130.0f);
    credits->animate(0.0f);
    const float scrolled = credits->scrollFraction();
    show(Main);
    // The clock still stands at 130, so a scroller that kept its first starting time would be past
    // the middle again.
    show(About);
    credits->animate(0.0f);
    // Without this check a scroller that never moved would pass the test for a fresh start.
    EXPECT_GT(scrolled, 0.5f);
    EXPECT_NEAR(credits->scrollFraction(), 0.0f, 1e-3f);
}

} // namespace
