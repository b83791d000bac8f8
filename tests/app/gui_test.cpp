// The application object in process, on a real window, a real local server on
// loopback and SDL virtual controllers.
#include "GameDataDirectory.h"
#include "MenuPages.h"
#include "PageLayout.h"
#include "ScriptedServer.h"
#include "VirtualJoysticks.h"
#include "tests/common/MessageCapture.h"

#include "app/FuselingClientGui.h"
#include "app/FuselingView.h"
#include "audio/SoundDeviceInterface.h"
#include "audio/SoundManager.h"
#include "client/FuselingClient.h"
#include "client/GameJoystickIntegration.h"
#include "client/GameJoystickMapping.h"
#include "client/GameStateMachine.h"
#include "client/HeadlessIntegration.h"
#include "client/base/AudioSettings.h"
#include "client/base/GameSettings.h"
#include "client/base/HelpElement.h"
#include "client/base/VideoSettings.h"
#include "engine/render/GLExtensions.h"
#include "game/GameDrawable.h"
#include "game/effects/MusicPlayerDrawable.h"
#include "game/overlays/GameHelpDrawable.h"
#include "menu/Menu.h"
#include "menu/MenuDrawable.h"
#include "menu/MenuMouseCursor.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPageListItemElement.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/GameMenuHelp.h"
#include "menu/pages/GameMenuInterfaceOptions.h"
#include "menu/pages/GameMenuPages.h"
#include "menu/pages/GameMenuWorkflow.h"
#include "server/common/Constants.h"
#include "server/world/PlayerInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const SettingsValues quickStart = {
    {"development/showsplash", false},
    {"development/music", false},
};

// A ceiling for what a loaded machine takes long over: loading a level, a round's start.
const int SlowMs = 180000;

// The display's clipboard is every process's on it; another test's process that set it
// later keeps it (ctest lets the cases that set it take turns).
::testing::AssertionResult ownsTheDisplaysClipboard()
{
    if (QGuiApplication::clipboard()->ownsClipboard())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "another process holds the display's clipboard";
}

class FuselingClientGuiTest : public ::testing::Test
{
protected:
    explicit FuselingClientGuiTest(SettingsValues values = {})
        : directory(withQuickStart(values))
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    // The test's own values win over the quick start's.
    static SettingsValues withQuickStart(SettingsValues values)
    {
        for (const auto &entry : quickStart) {
            if (std::none_of(values.begin(), values.end(), [&](const auto &v) { return v.first == entry.first; }))
                values.push_back(entry);
        }
        return values;
    }

    // prepare runs between the application object's construction and its start-up.
    void start(const std::function<void()> &prepare = {})
    {
        ASSERT_TRUE(directory.isValid());
        gui = std::make_unique<FuselingClientGui>(nullptr);
        // A server of the test's own port, so tests can run side by side.
        gui->client()->setPort(0);
        if (prepare)
            prepare();
        gui->initialize();
        ASSERT_FALSE(gui->view()->glFailed());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gui->view()));
    }

    // Turns a data folder into links to the built files but for the one named,
    // which the test writes itself. Returns the built one's path, empty on failure.
    QString linkAllBut(const QString &folder, const QString &file)
    {
        const QString path = directory.path() + "/data/" + folder;
        const QDir built(QFile::symLinkTarget(path));
        if (!QFile::remove(path) || !QDir().mkpath(path))
            return QString();
        for (const QString &entry : built.entryList(QDir::Files)) {
            if (entry != file && !QFile::link(built.filePath(entry), path + "/" + entry))
                return QString();
        }
        return built.filePath(file);
    }

    // There is no window manager to give the window focus; shortcuts need it.
    bool activate()
    {
        QApplication::setActiveWindow(gui->view());
        return QApplication::activeWindow() == gui->view();
    }

    void TearDown() override
    {
        gui.reset();
        for (const QString &line : messages.lines())
            EXPECT_FALSE(line.contains("QObject::connect")) << line.toStdString();
    }

    GameWorkingDirectory directory;
    MessageCapture messages;
    std::unique_ptr<FuselingClientGui> gui;
};

TEST_F(FuselingClientGuiTest, StartUpShowsTheWindowAtTheStoredSizeAndRunsTheFrameTimer)
{
    // Named before it is shown, long before a frame is counted.
    start([&] { EXPECT_EQ(gui->view()->windowTitle(), QStringLiteral("Tessalander Outcast")); });
    EXPECT_EQ(gui->view()->size(), QSize(1024, 576));
    EXPECT_EQ(gui->view()->pos(), QPoint(0, 0));
    EXPECT_TRUE(gui->frameTimer()->isActive());
    EXPECT_EQ(gui->frameTimer()->interval(), 1);
    EXPECT_EQ(gui->splash(), nullptr);
    // Without the automatic start nothing is hosted.
    EXPECT_FALSE(gui->client()->isHosting());
    gui->updateFps(59.5f);
    EXPECT_EQ(gui->view()->windowTitle(), QStringLiteral("Tessalander Outcast - fps: 59.50"));
}

TEST_F(FuselingClientGuiTest, DestroyedItStopsTheSoundDeviceAndShutsSdlDown)
{
    start();
    ASSERT_NE(SoundDeviceInterface::instance(), nullptr);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO));
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC));
    gui.reset();
    EXPECT_EQ(SoundDeviceInterface::instance(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST_F(FuselingClientGuiTest, PasteKeepsWhatTheDefaultFontDrawsAndIgnoresLongTexts)
{
    start();
    QSignalSpy pasted(gui.get(), qOverload<QString>(&FuselingClientGui::paste));
    struct Case { QString clipboard; QString emitted; };
    const Case cases[] = {
        {"abc", "abc"},
        {QString::fromUtf8("a\xc3\xa9" "b\xc3\xbc"), "ab"},
        {QString::fromUtf8("\xc3\xa9\xc3\xa8"), QString()},
        {QString(99, 'x'), QString(99, 'x')},
        {QString(100, 'x'), QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        pasted.clear();
        QGuiApplication::clipboard()->setText(c.clipboard);
        ASSERT_TRUE(ownsTheDisplaysClipboard());
        // Other programs' windows on the display take the focus as they open.
        ASSERT_TRUE(activate());
        QTest::keyClick(gui->view(), Qt::Key_V, Qt::ControlModifier);
        if (c.emitted.isEmpty()) {
            EXPECT_EQ(pasted.size(), 0) << c.clipboard.toStdString();
        } else {
            ASSERT_EQ(pasted.size(), 1) << c.clipboard.toStdString();
            EXPECT_EQ(pasted.at(0).at(0).toString(), c.emitted);
        }
    }
}

TEST_F(FuselingClientGuiTest, AltReturnTwiceComesBackToTheWindowAndTheStoredMode)
{
    start();
    ASSERT_TRUE(activate());
    const QVariant stored = directory.value("video/fullscreen");
    QTest::keyClick(gui->view(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(GameSettings::instance()->video()->fullscreen());
    EXPECT_TRUE(gui->view()->isFullScreen());
    EXPECT_TRUE(directory.value("video/fullscreen").toBool());
    QTest::keyClick(gui->view(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(GameSettings::instance()->video()->fullscreen());
    EXPECT_FALSE(gui->view()->isFullScreen());
    EXPECT_EQ(directory.value("video/fullscreen").toBool(), stored.toBool());
}

// Whether joystick 0's keys reach the main client; a disconnect tells, and the
// connection is then made again as it was.
bool mainMappingDrivesTheClient(FuselingClient *client)
{
    GameJoystickMapping *mapping = GameJoystickIntegration::instance()->getMapping();
    const auto slot = qOverload<int>(&FuselingClient::processKeyPressed);
    const bool connected = QObject::disconnect(mapping, &GameJoystickMapping::keyPressed, client, slot);
    if (connected)
        QObject::connect(mapping, &GameJoystickMapping::keyPressed, client, slot);
    return connected;
}

QStringList playerNames(FuselingClient *client)
{
    QStringList names;
    for (const PlayerInfo *player : client->playerInfos())
        names.append(player->getName());
    names.sort();
    return names;
}

class AutomaticStart : public FuselingClientGuiTest
{
protected:
    AutomaticStart()
        : FuselingClientGuiTest({{"development/skipmenu", true}})
    {
    }
};

// Two controllers and a game that this client hosts, has joined and not yet started.
class ExtraPlayers : public FuselingClientGuiTest
{
protected:
    ExtraPlayers()
    {
        pads.attachController();
        pads.attachController();
    }

    void joinOwnGame()
    {
        FuselingClient *client = gui->client();
        QObject::connect(client, &FuselingClient::loginResponse, client, &FuselingClient::createGameAutomatic);
        QObject::connect(client, &FuselingClient::createGameResponse, client,
                         [client](bool, int id, bool) { client->joinGame(id); });
        client->host();
        client->setLoginOnConnect(true);
        client->loginRequest("127.0.0.1", "coder");
    }

    void pressAddPlayer() { QTest::keyClick(gui->view(), Qt::Key_Plus, Qt::ShiftModifier); }

    VirtualJoysticks pads;
};

TEST_F(AutomaticStart, HostsLogsInAsCoderCreatesJoinsAndStartsItsGame)
{
    start();
    EXPECT_TRUE(gui->client()->isHosting());
    // The round starts once the arena has loaded the level and the countdown ran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.contains("FuselingClient::data: game 1 started"); }, SlowMs))
        << messages.lines().join('\n').toStdString();
    EXPECT_EQ(GameStateMachine::instance()->getState(), Constants::GameRunning);
    EXPECT_TRUE(gui->view()->game()->isVisible());
    EXPECT_EQ(gui->client()->getGameId(), 1);
    EXPECT_TRUE(gui->client()->isGameOwner());
    // The flow took the joined game to the lounge, which starts the computer players; on a
    // busy machine the lounge page may come after the countdown has run.
    EXPECT_TRUE(playerNames(gui->client()).contains("coder"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gui->workflow()->currentPageName() == "data/menus/lounge.psd"; }, SlowMs))
        << qPrintable(gui->workflow()->currentPageName());
    EXPECT_TRUE(gui->view()->game()->isVisible());
}

TEST_F(AutomaticStart, ALevelWhoseSceneCannotBeReadIsNamedOnScreenAndTheMenuComesBack)
{
    // The castle's directory again, without its level scene.
    ASSERT_FALSE(linkAllBut("level-castle", "level.kmh").isEmpty());
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.contains("Could not load;the castle!"); }, SlowMs))
        << messages.lines().join('\n').toStdString();
    // Looked for in the level's folder among the others on the list.
    const QStringList missing = messages.starting("level.kmh (searched ");
    ASSERT_EQ(missing.size(), 1) << messages.lines().join('\n').toStdString();
    EXPECT_TRUE(missing[0].contains(" data/level-castle,") && missing[0].endsWith("): file not found"))
        << missing[0].toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gui->workflow()->currentPageName() == "data/menus/mainmenu.psd"; }, SlowMs))
        << qPrintable(gui->workflow()->currentPageName());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gui->view()->game()->isVisible(); }, SlowMs));
    EXPECT_EQ(gui->client()->getGameId(), -1);
    EXPECT_FALSE(messages.contains("FuselingClient::data: game 1 started"));
}

TEST_F(ExtraPlayers, ShiftPlusAddsAPlayerPerSpareControllerAfterTheJoin)
{
    start();
    ASSERT_TRUE(activate());
    ASSERT_TRUE(mainMappingDrivesTheClient(gui->client()));
    // No game joined yet.
    pressAddPlayer();
    EXPECT_EQ(HeadlessIntegration::count(), 0);
    joinOwnGame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gui->client()->getGameId() != -1; }, SlowMs));

    pressAddPlayer();
    EXPECT_EQ(HeadlessIntegration::count(), 1);
    EXPECT_FALSE(mainMappingDrivesTheClient(gui->client()));
    pressAddPlayer();
    EXPECT_EQ(HeadlessIntegration::count(), 2);
    // Two controllers, two extra players.
    pressAddPlayer();
    EXPECT_EQ(HeadlessIntegration::count(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playerNames(gui->client()).size() == 3; }, SlowMs));
    EXPECT_EQ(playerNames(gui->client()), (QStringList{"coder", "player2", "player3"}));

    // Back at the main menu both go, and joystick 0 drives the main player again.
    emit gui->client()->showMainMenu();
    ASSERT_TRUE(QTest::qWaitFor([] { return HeadlessIntegration::count() == 0; }, SlowMs));
    EXPECT_TRUE(mainMappingDrivesTheClient(gui->client()));
}

// The left game's id stays with the client, but an extra player goes only into a game it is in.
TEST_F(ExtraPlayers, ShiftPlusOnTheGamesListAfterLeaveAddsNobody)
{
    start();
    ASSERT_TRUE(activate());
    FuselingClient *client = gui->client();
    client->setGameMode(FuselingClient::MultiPlayer);
    joinOwnGame();
    GameMenuWorkflow *flow = gui->workflow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow->currentPageName() == GameMenuPages::Lounge; }, SlowMs));
    // In the game the press adds a player: the controllers and the shortcut work.
    pressAddPlayer();
    ASSERT_EQ(HeadlessIntegration::count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return playerNames(client).size() == 2; }, SlowMs));

    flow->actionRequest(GameMenuPages::Lounge, "button_leave_active");
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow->currentPageName() == GameMenuPages::Select; }, SlowMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->ownPlayerInfo() && HeadlessIntegration::count() == 0; }, SlowMs));
    ASSERT_NE(client->getGameId(), -1);
    ASSERT_TRUE(mainMappingDrivesTheClient(client));

    ASSERT_TRUE(activate());
    pressAddPlayer();
    // No extra client, so no login and no join of the left game.
    EXPECT_EQ(HeadlessIntegration::count(), 0);
    EXPECT_TRUE(mainMappingDrivesTheClient(client));
}

// Pages of the test's own, the main one with a focussed nick field.
class MenuStart : public FuselingClientGuiTest
{
protected:
    void SetUp() override { ASSERT_TRUE(writeMenuPages(directory.path() + "/data")); }
};

TEST_F(MenuStart, StartUpShowsTheMenuWithThePointerAndAnnouncesTheFirstPage)
{
    gui = std::make_unique<FuselingClientGui>(nullptr);
    gui->client()->setPort(0);
    // The menu layer exists from the window's GL start-up on.
    std::unique_ptr<QSignalSpy> announced;
    QObject::connect(gui->view(), &FuselingView::glContextInitialized, [&] {
        announced = std::make_unique<QSignalSpy>(gui->view()->menu(), &MenuDrawable::pageChanged);
    });
    gui->initialize();
    ASSERT_NE(announced, nullptr);
    ASSERT_EQ(announced->size(), 1);
    EXPECT_EQ(announced->at(0).at(0).toString(), QStringLiteral("data/menus/main.psd"));
    EXPECT_TRUE(gui->view()->menu()->isVisible());
    EXPECT_TRUE(gui->view()->mouseCursor()->isVisible());
    EXPECT_TRUE(gui->view()->helpBubbles()->isVisible());
    EXPECT_FALSE(gui->view()->game()->isVisible());
}

TEST_F(MenuStart, PastedTextGoesIntoTheFocussedFieldOfTheCurrentPage)
{
    start();
    ASSERT_TRUE(activate());
    MenuPage *page = gui->view()->menu()->getMenu()->getCurrentPage();
    ASSERT_NE(page, nullptr);
    auto *nick = qobject_cast<MenuPageTextEditItem *>(page->getItemByName("lineedit_nick"));
    ASSERT_NE(nick, nullptr);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("a\xc3\xa9" "bc"));
    ASSERT_TRUE(ownsTheDisplaysClipboard());
    QTest::keyClick(gui->view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nick->getText(), QStringLiteral("abc"));
}

TEST_F(MenuStart, MenuSignalsReachTheSoundsTheHelpBubblesAndThePointer)
{
    start();
    MenuDrawable *layer = gui->view()->menu();
    SoundManager *sound = SoundManager::instance();
    // A disconnect tells whether the connection was made.
    EXPECT_TRUE(QObject::disconnect(layer->getMenu(), &Menu::layerFocussed, sound, &SoundManager::playSoundMouseOver));
    EXPECT_TRUE(QObject::disconnect(layer, &MenuDrawable::pageChanged, sound, &SoundManager::playSoundMouseClick));
    EXPECT_TRUE(QObject::disconnect(layer, &MenuDrawable::pageChanged, gui->view()->helpBubbles(),
                                    &GameHelpDrawable::pageChanged));
    EXPECT_TRUE(QObject::disconnect(layer, &MenuDrawable::pageChangeActive, gui->view()->mouseCursor(),
                                    &MenuMouseCursor::setBusy));
}

TEST_F(MenuStart, StoredAndResetVolumesAreTheOnesRestartedMusicComesBackTo)
{
    start();
    SoundManager *sound = SoundManager::instance();
    GameMenuInterfaceOptions *options = gui->workflow()->optionsPage();
    const struct
    {
        const char *what;
        std::function<void()> change;
        float stored;
    } cases[] = {
        {"OK", [&] { sound->setVolumeMusic(0.3f); options->accept(); }, 0.3f},
        {"defaults", [&] { options->resetAudioToDefaults(); }, 0.5f},
    };
    for (const auto &c : cases) {
        c.change();
        // As a fade leaves the music, and as its restart brings it back.
        sound->setVolumeMusic(0.0f);
        sound->resetStreamPlayerVolume();
        EXPECT_FLOAT_EQ(sound->volumeMusic(), c.stored) << c.what;
    }
}

TEST_F(MenuStart, TheMenuFlowIsConnectedToTheMenuTheClientAndTheWindow)
{
    start();
    MenuDrawable *layer = gui->view()->menu();
    Menu *menu = layer->getMenu();
    FuselingClient *client = gui->client();
    GameMenuWorkflow *flow = gui->workflow();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(menu->getMenuWorkflow(), flow);
    // The first page reaches the flow once the queued announcement is delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flow->currentPageName() == "data/menus/main.psd"; }, SlowMs));
    const auto disconnect = [](auto &&...arguments) { return bool(QObject::disconnect(arguments...)); };
    // A disconnect tells whether the connection was made.
    const std::pair<const char *, bool> rows[] = {
        {"15", disconnect(menu, &Menu::actionRequest, flow, &GameMenuWorkflow::actionRequest)},
        {"16", disconnect(menu, &Menu::actionKeyPressed, flow, &GameMenuWorkflow::actionKeyPressed)},
        {"17", disconnect(flow, &GameMenuWorkflow::loginRequest, client, &FuselingClient::loginRequest)},
        {"18", disconnect(client, &FuselingClient::loginResponse, flow, &GameMenuWorkflow::loginResponse)},
        {"19", disconnect(flow, &GameMenuWorkflow::mainMenuShown, client, &FuselingClient::setMainMenuActive)},
        {"20", disconnect(client, &FuselingClient::hosting, flow, &GameMenuWorkflow::serverOnline)},
        {"21", disconnect(client, &FuselingClient::gamesListUpdated, flow, &GameMenuWorkflow::gamesListUpdated)},
        {"22", disconnect(client, &FuselingClient::createGameResponse, flow, &GameMenuWorkflow::createGameResponse)},
        {"23", disconnect(layer, &MenuDrawable::visible, flow, &GameMenuWorkflow::menuVisible)},
        {"24", disconnect(flow, &MenuWorkflow::pageChangeRequest, layer, &MenuDrawable::pageChangeRequest)},
        {"28", disconnect(layer, &MenuDrawable::pageChanged, gui->menuHelp(), &GameMenuHelp::pageChanged)},
        {"29", disconnect(layer, &MenuDrawable::pageChanged, flow, &GameMenuWorkflow::pageChanged)},
        {"30", disconnect(flow, &GameMenuWorkflow::gameListRequest, client, &FuselingClient::gameListRequest)},
        {"31", disconnect(flow, &GameMenuWorkflow::leaveGameRequest, client, &FuselingClient::leaveGameRequest)},
        {"32", disconnect(flow, &GameMenuWorkflow::joinGame, client, qOverload<int>(&FuselingClient::joinGame))},
        {"33", disconnect(client, &FuselingClient::joinGameResponse, flow, &GameMenuWorkflow::joinGameResponse)},
        {"34", disconnect(flow, &GameMenuWorkflow::gameStartRequest, client, qOverload<int>(&FuselingClient::startGame))},
        {"37", disconnect(client, &FuselingClient::showMainMenu, flow, &GameMenuWorkflow::showMainMenu)},
        {"40", disconnect(client, &FuselingClient::disconnected, flow, &GameMenuWorkflow::showMainMenu)},
        {"41", disconnect(flow, &GameMenuWorkflow::host, client, &FuselingClient::host)},
        {"42", disconnect(client, &FuselingClient::playerInfoMapUpdated, flow, &GameMenuWorkflow::playerInfoMapUpdated)},
        {"44", disconnect(flow, &GameMenuWorkflow::sendMessage, client,
                          qOverload<QString, bool, int>(&FuselingClient::sendMessage))},
        {"45", disconnect(client, &FuselingClient::messageReceived, flow, &GameMenuWorkflow::messageReceived)},
        {"77", disconnect(flow, &GameMenuWorkflow::updateFullscreen, gui->view(), &FuselingView::updateFullscreen)},
    };
    for (const auto &[row, connected] : rows)
        EXPECT_TRUE(connected) << "row " << row;
}

// Pixels of the area that differ clearly between the two pictures.
int changed(const QImage &a, const QImage &b, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 60;
        }
    }
    return n;
}

// Pixels of the area whose every channel is above 200.
int whitePixels(const QImage &picture, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            n += std::min({qRed(p), qGreen(p), qBlue(p)}) > 200;
        }
    }
    return n;
}

// The main page's file cut short leaves the player on the background with no
// button: a bubble names the page instead of its hints.
TEST_F(FuselingClientGuiTest, AMainPageCutShortIsNamedInABubble)
{
    const QString built = linkAllBut("menus", "mainmenu.psd");
    ASSERT_FALSE(built.isEmpty());
    const QString cut = directory.path() + "/data/menus/mainmenu.psd";
    ASSERT_TRUE(QFile::copy(built, cut));
    ASSERT_TRUE(QFile::resize(cut, 1000));
    qint64 clock = 0;
    start([&] { gui->view()->setClock([&clock] { return clock; }); });
    EXPECT_TRUE(messages.contains("data/menus/mainmenu.psd: ends at byte 1000, short of what it declares"));
    const QImage before = gui->view()->grabFramebuffer();
    // The bubble's slide and its text take two seconds of frame time.
    QImage shown;
    while (clock < 2500) {
        clock += 100;
        shown = gui->view()->grabFramebuffer();
    }
    savePictureBesideLog(shown);
    const QList<HelpElement *> &queue = gui->view()->helpBubbles()->queue();
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue.first()->message(), "Could not read;the page;data/menus/mainmenu.psd!");
    EXPECT_EQ(queue.first()->severity(), Constants::SeverityError);
    EXPECT_TRUE(queue.first()->isShown());
    EXPECT_GT(changed(before, shown, QRect(768, 53, 256, 96)), 3000);
}

struct MusicVolume
{
    double volume;
    bool shown;
};

// The built music playing over the main menu, the frame clock held by the test.
class MusicPanel : public FuselingClientGuiTest, public ::testing::WithParamInterface<MusicVolume>
{
protected:
    MusicPanel()
        : FuselingClientGuiTest({{"development/music", true}, {"audio/volume_music", GetParam().volume}})
    {
    }

    // A frame at each half second of frame time up to ms.
    QImage paintUntil(qint64 ms)
    {
        QImage picture;
        while (clock < ms) {
            clock = std::min(ms, clock + 500);
            picture = gui->view()->grabFramebuffer();
        }
        return picture;
    }

    qint64 clock = 0;
};

// The panel slides in three seconds of frame time after the track starts,
// stands from 5 s to 10 s and is gone two seconds later, each step seen a
// frame late at the most; beside it the menu stays as it is.
TEST_P(MusicPanel, ATaggedTrackShowsThePanelUnlessTheMusicIsSilent)
{
    std::unique_ptr<QSignalSpy> playing;
    start([&] {
        // The settings outlive an application object: the volume of the case's own.
        GameSettings::instance()->audio()->setVolumeMusic(float(GetParam().volume));
        gui->view()->setClock([this] { return clock; });
        playing = std::make_unique<QSignalSpy>(SoundManager::instance(), &SoundManager::musicPlaying);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing->size() > 0; }, SlowMs));
    // The announcement reaches the panel queued.
    QCoreApplication::processEvents();
    MusicPlayerDrawable *panel = gui->view()->musicDisplay();
    EXPECT_EQ(panel->isPending(), GetParam().shown);
    // Early in the slide-in only the panel's leading end is in, its texts still
    // off the screen: it must not stand there as an empty box.
    QImage entering;
    int inside = 0;
    while (GetParam().shown && inside < 60 && clock < 6000) {
        clock += 100;
        entering = gui->view()->grabFramebuffer();
        inside = int(panel->progress() * float(panel->rightEdge()) * entering.width() / 1920.0f);
    }
    if (GetParam().shown) {
        savePictureBesideLog(entering, "entering");
        ASSERT_TRUE(panel->isFadingIn());
        EXPECT_GT(whitePixels(entering, QRect(0, 380, inside, 105)), 50) << "in " << inside << " pixels";
    }
    const QImage during = paintUntil(6000);
    EXPECT_EQ(panel->isHolding(), GetParam().shown);
    const QImage after = paintUntil(14000);
    EXPECT_FALSE(panel->isHolding());
    EXPECT_FLOAT_EQ(panel->progress(), 0.0f);
    savePictureBesideLog(during, GetParam().shown ? "playing" : "silent");
    const QRect area(0, 380, 330, 105), control(690, 380, 330, 105);
    const int panelChange = changed(during, after, area), controlChange = changed(during, after, control);
    if (GetParam().shown)
        EXPECT_GT(panelChange, controlChange + 3000) << panelChange << " against " << controlChange;
    else
        EXPECT_LT(panelChange, controlChange + 1500) << panelChange << " against " << controlChange;
}

INSTANTIATE_TEST_SUITE_P(Volumes, MusicPanel, ::testing::Values(MusicVolume{0.5, true}, MusicVolume{0.0, false}),
                         [](const auto &info) { return info.param.shown ? "Playing" : "Silent"; });

// The lounge at the virtual screen's own size, so that its layers lie on the window's pixels.
class LoungeAtFullSize : public FuselingClientGuiTest {
protected:
    LoungeAtFullSize()
        : FuselingClientGuiTest({{"video/width", 1920}, {"video/height", 1080}})
    {
    }
};

TEST_F(LoungeAtFullSize, TheLongestLineAPlayerCanSendIsDrawnWholeInsideTheChatPanel)
{
    qint64 clock = 0;
    start([&] { gui->view()->setClock([&clock] { return clock; }); });
    Menu *menu = gui->view()->menu()->getMenu();
    emit gui->workflow()->pageChangeRequest(GameMenuPages::Lounge);
    // The page's fade, on the held clock.
    while (clock < 5000 && gui->workflow()->currentPageName() != GameMenuPages::Lounge) {
        clock += 100;
        gui->view()->grabFramebuffer();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(gui->workflow()->currentPageName(), GameMenuPages::Lounge);
    clock += 3000;
    const QImage before = gui->view()->grabFramebuffer();
    // The longest nick the main page takes, and the longest chat line, of the widest letter.
    const QString longest = QString(20, 'W') + ": " + QString(79, 'W');
    gui->workflow()->messageReceived(-1, longest, true);
    const QImage after = gui->view()->grabFramebuffer();
    savePictureBesideLog(after);

    const PageLayout lounge(directory.path() + "/data/menus/lounge.psd", QSize(1920, 1080));
    const QRect table = lounge.rect("table_lounge_main");
    ASSERT_FALSE(table.isEmpty());
    auto *chat = qobject_cast<MenuPageListItem *>(
        menu->getPageByName(GameMenuPages::Lounge)->getItemByName("table_lounge_main"));
    ASSERT_NE(chat, nullptr);
    QString shown;
    for (const MenuPageListItemElement *row : chat->getElements())
        shown += row->getText();
    EXPECT_EQ(shown, longest);
    // The letters lie inside the table, in as many lines as it has rows.
    QRect drawn;
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < after.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < after.width(); ++x) {
            if (changed(before, after, QRect(x, y, 1, 1))) {
                drawn |= QRect(x, y, 1, 1);
                inked = true;
            }
        }
        lines += inked && !inLine;
        inLine = inked;
    }
    EXPECT_TRUE(table.contains(drawn)) << "drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                                       << drawn.height();
    EXPECT_GE(chat->getElementCount(), 2);
    EXPECT_EQ(lines, chat->getElementCount());
}

// The window's GL start-up with one entry point missing.
class FailedGraphics : public FuselingClientGuiTest
{
protected:
    FailedGraphics()
        : FuselingClientGuiTest({{"development/skipmenu", true}})
    {
        GLExtensions::setLookup([](const char *name) -> QFunctionPointer {
            if (qstrcmp(name, "glGenFramebuffersEXT") == 0)
                return nullptr;
            return QOpenGLContext::currentContext()->getProcAddress(name);
        });
    }
    ~FailedGraphics() override { GLExtensions::resetLookup(); }
};

TEST_F(FailedGraphics, ShowsTheErrorBoxDoesNothingMoreAndEndsTheLoopWithFailure)
{
    QString title, text;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(20);
    ASSERT_TRUE(directory.isValid());
    gui = std::make_unique<FuselingClientGui>(nullptr);
    gui->client()->setPort(0);
    gui->initialize();
    closer.stop();
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_EQ(text, QStringLiteral("Required OpenGL extensions are not available"));
    EXPECT_TRUE(gui->view()->glFailed());
    EXPECT_FALSE(gui->frameTimer()->isActive());
    EXPECT_FALSE(gui->client()->isHosting());
    QTimer::singleShot(SlowMs, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 1);
    EXPECT_EQ(gui->view()->frameTarget(), nullptr);
}

} // namespace
