/*
 * Assembles the desktop client, starts it and takes it down again. The constructor creates the
 * long-lived objects, and initialize() then shows the window, whose GL set-up makes the drawables
 * that the signal connections need, so connecting has to come after showing. Once the frame timer
 * runs, the work passes through signals: menu requests go to the client, client events go to the
 * drawables, and shortcuts reach their targets directly or through small slots here. Extra local
 * players live outside this object's ownership, and while at least one exists the main player's
 * joystick mapping stays disconnected.
 */
#include "app/FuselingClientGui.h"

#include "app/FuselingView.h"
#include "audio/SoundManager.h"
#include "client/FuselingClient.h"
#include "client/GameJoystickIntegration.h"
#include "client/GameJoystickMapping.h"
#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "client/HeadlessClient.h"
#include "client/HeadlessIntegration.h"
#include "client/JoystickInterface.h"
#include "client/PositionInterpolation.h"
#include "client/base/AudioSettings.h"
#include "client/base/DevelopmentSettings.h"
#include "client/base/GameSettings.h"
#include "client/base/LoginSettings.h"
#include "client/base/VideoSettings.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "game/GameDrawable.h"
#include "game/effects/MusicPlayerDrawable.h"
#include "game/overlays/CountdownDrawable.h"
#include "game/overlays/GameHelpDrawable.h"
#include "game/overlays/GameMessagingDrawable.h"
#include "game/overlays/GameStatsDrawable.h"
#include "game/overlays/HotkeyDrawable.h"
#include "game/overlays/LoadingDrawable.h"
#include "game/overlays/RoundsDrawable.h"
#include "menu/Menu.h"
#include "menu/MenuDrawable.h"
#include "menu/pages/GameMenuHelp.h"
#include "menu/pages/GameMenuInterfaceOptions.h"
#include "menu/pages/GameMenuWorkflow.h"
#include "server/protocol/GameInformation.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QClipboard>
#include <QMap>
#include <QShortcut>
#include <QSplashScreen>
#include <QTimer>

namespace {

GameSettings *settings()
{
    return GameSettings::instance();
}

// Compared with the number of extra players already present, so 0 to 7 lets another one in and 8
// refuses it.
constexpr int MaxExtraPlayers = 8;

} // namespace

FuselingClientGui::FuselingClientGui(QObject *parent)
    : QObject(parent)
{
    // The swap interval has to be in the format before the view is built with it. With 1 a buffer
    // swap waits for the display's refresh, with 0 it does not wait.
    QSurfaceFormat format = MainDrawable::defaultSurfaceFormat();
    format.setSwapInterval(settings()->video()->vsync() ? 1 : 0);
    m_view = new FuselingView(nullptr, format);
    m_view->move(0, 0);
    // A desktop names the window by it from its first frame, before any frame count.
    m_view->setWindowTitle(QLatin1String(GameName));

    m_client = new FuselingClient;
    m_sound = SoundManager::instance();
    GameStateMachine::instance();
    GamePlayback::instance();
    m_joysticks = GameJoystickIntegration::instance();
    m_menuHelp = new GameMenuHelp(this);
    m_workflow = new GameMenuWorkflow(this);

    // A 1 ms interval does not mean a thousand frames a second: QWidget::update() only schedules a
    // repaint, and requests made before that repaint are merged. Painting and the swap interval
    // set the real rate.
    m_frameTimer = new QTimer(this);
    m_frameTimer->setInterval(1);
    connect(m_frameTimer, &QTimer::timeout, m_view, qOverload<>(&QWidget::update), Qt::DirectConnection);
    // The view emits this at the end of paintGL(). Queued, the window title changes after the
    // paint has finished and not in the middle of it.
    connect(m_view, &FuselingView::updateFps, this, &FuselingClientGui::updateFps, Qt::QueuedConnection);

    // A queued connection stores copies of its arguments in an event, so Qt must know these types
    // by the time the signals are emitted. For the player map below only the pointer is copied;
    // the map itself must still be alive when the slot runs.
    qRegisterMetaType<QList<GameInformation>>("QList<GameInformation>");
    qRegisterMetaType<Constants::Color>("Constants::Color");
    qRegisterMetaType<Constants::ExtraType>("Constants::ExtraType");
    // The player list travels queued to the menu flow too.
    qRegisterMetaType<QMap<int, PlayerInfo *> *>("QMap<int,PlayerInfo*>*");

    createShortcuts();
}

// The client stops the server's thread and then the computer players'; the
// sound device and the joysticks go last, each closing its SDL subsystems.
FuselingClientGui::~FuselingClientGui()
{
    // The timer goes first so that no further repaint is requested during the teardown. The client
    // goes before the view, so a signal it emits directly while stopping still finds the drawables
    // in place.
    delete m_frameTimer;
    m_frameTimer = nullptr;
    delete m_client;
    m_client = nullptr;
    // Takes the shortcuts with it, since they are its children, and deletes the drawables and
    // other GL objects while their context is current.
    delete m_view;
    m_view = nullptr;
    hideSplashScreen();
    delete m_workflow;
    m_workflow = nullptr;
    delete m_menuHelp;
    m_menuHelp = nullptr;
    delete m_sound;
    m_sound = nullptr;
    delete m_joysticks;
    m_joysticks = nullptr;
}

void FuselingClientGui::createShortcuts()
{
    // The view as parent both owns the shortcuts and ties them to its window: they fire only while
    // that window is active. They have no effect until connectSignals() gives them targets.
    const auto make = [this](QKeyCombination key) { return new QShortcut(QKeySequence(key), m_view); };
    m_helpShortcut = make(QKeyCombination(Qt::Key_F1));
    m_nextTrackShortcut = make(QKeyCombination(Qt::Key_PageDown));
    m_previousTrackShortcut = make(QKeyCombination(Qt::Key_PageUp));
    m_fullscreenShortcut = make(Qt::ALT | Qt::Key_Return);
    m_stopGameShortcut = make(QKeyCombination(Qt::Key_F10));
    m_saveRecordingShortcut = make(QKeyCombination(Qt::Key_F11));
    m_muteMusicShortcut = make(QKeyCombination(Qt::Key_F2));
    m_muteEffectsShortcut = make(QKeyCombination(Qt::Key_F3));
    m_showAddressesShortcut = make(QKeyCombination(Qt::Key_F4));
    m_addPlayerShortcut = make(Qt::SHIFT | Qt::Key_Plus);
    m_pasteShortcut = make(Qt::CTRL | Qt::Key_V);
}

void FuselingClientGui::initialize()
{
    // Kept in a member because the choice is needed again at the end of the sequence, where it
    // decides between the automatic game and the menu.
    m_skipMenu = settings()->development()->skipMenu();
    if (settings()->development()->showSplash())
        showSplashScreen();
    m_client->initializeSocket();
    // The options go in before start(), so the sound begins with the stored volumes and not with
    // defaults.
    applySoundOptions();
    SoundManager::instance()->start();
    showWindow();
    // Without GL the drawables were never created, so nothing below may touch them. The frame
    // timer stays stopped, the view has queued the exit of the event loop, and a splash screen
    // still showing is removed by the destructor.
    if (m_view->glFailed())
        return;
    // The menu exists only from here on, because showing the window is what runs initializeGL().
    // The workflow is attached and initialized before signals are connected, and all connections
    // are in place before the first page is announced.
    m_view->menu()->getMenu()->setMenuWorkflow(m_workflow);
    m_workflow->initialize();
    connectJoystick();
    connectSignals();
    hideSplashScreen();
    if (m_skipMenu)
        autoStartGamePhase1();
    else {
        m_view->showMenu();
        // Every listener of the page changes learns the first page.
        m_view->menu()->announceCurrentPage();
    }
    SoundManager::instance()->playMusic();
    // Started last, so the steady stream of repaints begins only when everything a frame may show
    // is connected.
    m_frameTimer->start();
}

void FuselingClientGui::showWindow()
{
    // The stored size is applied before show(). Once shown, resizeGL() writes the current size
    // back to the settings, so reading them later could return a size the window system chose.
    // Fullscreen comes after show() because updateFullscreen() compares the setting with the
    // window's actual state.
    m_view->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_view->resize(settings()->video()->width(), settings()->video()->height());
    m_view->show();
    m_view->updateFullscreen();
}

// Runs at start-up and again whenever the options page reports changed audio settings. It passes a
// complete set each time, so a new option must be copied here too or it will keep its default.
void FuselingClientGui::applySoundOptions()
{
    const GameSettings::AudioSettings *audio = settings()->audio();
    SoundOptions options;
    options.volumeMusic = audio->volumeMusic();
    options.volumeSfx = audio->volumeSfx();
    options.volumeMusicDefault = audio->volumeMusicDefault();
    options.volumeSfxDefault = audio->volumeSfxDefault();
    options.shuffleMusic = audio->shuffleMusic();
    options.shuffle1stTrackOnly = audio->shuffle1stTrackOnly();
    // Whether there is music at all comes from the development settings, unlike the volumes and
    // shuffle flags above.
    options.music = settings()->development()->music();
    SoundManager::instance()->setOptions(options);
}

void FuselingClientGui::connectJoystick()
{
    if (!settings()->development()->joysticksEnabled())
        return;
    // The main player has joystick 0. The device is chosen before the mapping is fetched and
    // connected.
    GameJoystickIntegration::instance()->setJoystick(0);
    connectMainMapping();
}

// Must alternate with disconnectMainMapping(). Qt does not merge equal connections, so connecting
// twice would deliver each joystick key to the client twice.
void FuselingClientGui::connectMainMapping()
{
    GameJoystickIntegration *joysticks = GameJoystickIntegration::instance();
    GameJoystickMapping *mapping = joysticks->getMapping();
    connect(mapping, &GameJoystickMapping::keyPressed, m_client, qOverload<int>(&FuselingClient::processKeyPressed));
    connect(mapping, &GameJoystickMapping::keyReleased, m_client, &FuselingClient::processKeyReleased);
    connect(m_client, &FuselingClient::rumble, joysticks, &GameJoystickIntegration::rumble);
}

void FuselingClientGui::disconnectMainMapping()
{
    // Has to name the same signals, slots and overloads as connectMainMapping(), or a connection
    // would survive. Running it when nothing is connected does nothing, which happens when a
    // second extra player joins.
    GameJoystickIntegration *joysticks = GameJoystickIntegration::instance();
    GameJoystickMapping *mapping = joysticks->getMapping();
    disconnect(mapping, &GameJoystickMapping::keyPressed, m_client, qOverload<int>(&FuselingClient::processKeyPressed));
    disconnect(mapping, &GameJoystickMapping::keyReleased, m_client, &FuselingClient::processKeyReleased);
    disconnect(m_client, &FuselingClient::rumble, joysticks, &GameJoystickIntegration::rumble);
}

// One line per connection, in the order they are made.
void FuselingClientGui::connectSignals()
{
    // Queued slots run later, from the event loop of the receiver's thread. Connections below that
    // name no type are direct when the signal is emitted in the receiver's thread and queued
    // otherwise.
    constexpr auto Q = Qt::QueuedConnection;
    SoundManager *sound = SoundManager::instance();
    FuselingClient *client = m_client;
    FuselingView *view = m_view;

    constexpr auto D = Qt::DirectConnection;
    GameDrawable *game = view->game();
    PositionInterpolation *interpolation = client->positionInterpolation();
    GamePlayback *playback = GamePlayback::instance();
    GameStatsDrawable *hud = view->hud();
    MenuDrawable *menuLayer = view->menu();
    Menu *menu = menuLayer->getMenu();
    GameMenuWorkflow *flow = m_workflow;

    // Pasting takes two steps through overloads of one name: the shortcut calls the slot paste(),
    // which filters the clipboard text and emits the signal paste(QString), and that reaches the
    // menu.
    connect(m_pasteShortcut, &QShortcut::activated, this, qOverload<>(&FuselingClientGui::paste));
    connect(this, qOverload<QString>(&FuselingClientGui::paste), menu, &Menu::paste);
    connect(m_helpShortcut, &QShortcut::activated, view->hotkeys(), &HotkeyDrawable::showHotkeys);
    // Reading the hotkey sheet must not count as idling. The view restarts the timer when a key or
    // a mouse click takes the sheet away.
    connect(m_helpShortcut, &QShortcut::activated, view, &FuselingView::stopIdleTimer);
    connect(m_nextTrackShortcut, &QShortcut::activated, this, &FuselingClientGui::playNextTrack);
    connect(m_previousTrackShortcut, &QShortcut::activated, this, &FuselingClientGui::playPreviousTrack);
    connect(m_showAddressesShortcut, &QShortcut::activated, FuselingClient::instance(), &FuselingClient::showIps);
    connect(m_muteMusicShortcut, &QShortcut::activated, sound, &SoundManager::toggleMuteMusic);
    connect(m_muteEffectsShortcut, &QShortcut::activated, sound, &SoundManager::toggleMuteSfx);
    connect(m_fullscreenShortcut, &QShortcut::activated, this, &FuselingClientGui::toggleFullscreen);
    connect(m_stopGameShortcut, &QShortcut::activated, client, qOverload<>(&FuselingClient::stopGame));
    connect(m_saveRecordingShortcut, &QShortcut::activated, playback, qOverload<>(&GamePlayback::save));
    connect(m_addPlayerShortcut, &QShortcut::activated, this, &FuselingClientGui::addHeadlessPlayer);
    connect(client, &FuselingClient::playerId, game, &GameDrawable::setPlayerId, Q);
    connect(sound, &SoundManager::musicPlaying, view->musicDisplay(), &MusicPlayerDrawable::showCurrentlyPlaying, Q);
    connect(menu, &Menu::actionRequest, flow, &GameMenuWorkflow::actionRequest, Q);
    connect(menu, &Menu::actionKeyPressed, flow, &GameMenuWorkflow::actionKeyPressed, Q);
    connect(flow, &GameMenuWorkflow::loginRequest, client, &FuselingClient::loginRequest, Q);
    connect(client, &FuselingClient::loginResponse, flow, &GameMenuWorkflow::loginResponse, Q);
    connect(flow, &GameMenuWorkflow::mainMenuShown, client, &FuselingClient::setMainMenuActive);
    connect(client, &FuselingClient::hosting, flow, &GameMenuWorkflow::serverOnline, Q);
    connect(client, &FuselingClient::gamesListUpdated, flow, &GameMenuWorkflow::gamesListUpdated, Q);
    connect(client, &FuselingClient::createGameResponse, flow, &GameMenuWorkflow::createGameResponse, Q);
    connect(menuLayer, &MenuDrawable::visible, flow, &GameMenuWorkflow::menuVisible);
    connect(flow, &MenuWorkflow::pageChangeRequest, menuLayer, &MenuDrawable::pageChangeRequest, Q);
    connect(menu, &Menu::layerFocussed, sound, &SoundManager::playSoundMouseOver, Q);
    connect(menuLayer, &MenuDrawable::pageChanged, sound, &SoundManager::playSoundMouseClick, Q);
    connect(menuLayer, &MenuDrawable::pageChanged, view->helpBubbles(), &GameHelpDrawable::pageChanged);
    connect(menuLayer, &MenuDrawable::pageChanged, m_menuHelp, &GameMenuHelp::pageChanged);
    connect(menuLayer, &MenuDrawable::pageChanged, flow, &GameMenuWorkflow::pageChanged, Q);
    connect(flow, &GameMenuWorkflow::gameListRequest, client, &FuselingClient::gameListRequest, Q);
    connect(flow, &GameMenuWorkflow::leaveGameRequest, client, &FuselingClient::leaveGameRequest, Q);
    connect(flow, &GameMenuWorkflow::joinGame, client, qOverload<int>(&FuselingClient::joinGame), Q);
    connect(client, &FuselingClient::joinGameResponse, flow, &GameMenuWorkflow::joinGameResponse, Q);
    connect(flow, &GameMenuWorkflow::gameStartRequest, client, qOverload<int>(&FuselingClient::startGame), Q);
    // The ways back to the menu differ in timing: showMenu switches at once, while gameStopped
    // leaves the results up for 7000 ms before the menu fades in. A lost connection also sends the
    // menu flow back to its main page.
    connect(client, &FuselingClient::showGame, view, &FuselingView::showGame, Q);
    connect(client, &FuselingClient::showMenu, view, &FuselingView::showMenu);
    connect(client, &FuselingClient::showMainMenu, flow, &GameMenuWorkflow::showMainMenu);
    connect(client, &FuselingClient::gameStopped, view, &FuselingView::showMenuWithDelay, Q);
    connect(client, &FuselingClient::disconnected, view, &FuselingView::showMenu, Q);
    connect(client, &FuselingClient::disconnected, flow, &GameMenuWorkflow::showMainMenu, Q);
    connect(flow, &GameMenuWorkflow::host, client, &FuselingClient::host, Q);
    connect(client, &FuselingClient::playerInfoMapUpdated, flow, &GameMenuWorkflow::playerInfoMapUpdated, Q);
    connect(client, &FuselingClient::messageReceived, view->messaging(), &GameMessagingDrawable::messageReceived, Q);
    connect(flow, &GameMenuWorkflow::sendMessage, client, qOverload<QString, bool, int>(&FuselingClient::sendMessage),
            Q);
    connect(client, &FuselingClient::messageReceived, flow, &GameMenuWorkflow::messageReceived, Q);
    // A level load is a round trip. The game drawable announces the start, which raises the
    // loading notice, and then reports the level as loaded or unreadable. Both outcomes must be
    // connected to loadingStopped, or the notice would stay up, and both are passed on to the
    // client.
    connect(client, &FuselingClient::loadLevel, game, &GameDrawable::loadLevel, Q);
    connect(game, &GameDrawable::levelLoaded, client, &FuselingClient::levelLoaded, Q);
    connect(client, &FuselingClient::shakeBlock, game, &GameDrawable::shakeBlock);
    connect(game, &GameDrawable::levelLoaded, playback, &GamePlayback::levelLoadingFinished);
    // This overload counts as user input: if the view was idle and no game is active, it also ends
    // the idle state and emits idle(false).
    connect(playback, &GamePlayback::finished, view, qOverload<>(&FuselingView::restartIdleTimer));
    connect(game, &GameDrawable::levelLoadingStarted, view->loading(), &LoadingDrawable::loadingStarted);
    connect(game, &GameDrawable::levelLoaded, view->loading(), &LoadingDrawable::loadingStopped);
    connect(game, &GameDrawable::levelUnreadable, view->loading(), &LoadingDrawable::loadingStopped);
    connect(game, &GameDrawable::levelUnreadable, client, &FuselingClient::levelUnreadable, Q);
    // The client and the interpolation write to the same two slots, so the drawable shows
    // whichever position or speed arrived last.
    connect(client, &FuselingClient::setPlayerPosition, game, &GameDrawable::setPlayerPosition);
    connect(client, &FuselingClient::setPlayerSpeed, game, &GameDrawable::setPlayerSpeed);
    connect(interpolation, &PositionInterpolation::setPlayerPosition, game, &GameDrawable::setPlayerPosition);
    connect(interpolation, &PositionInterpolation::setPlayerSpeed, game, &GameDrawable::setPlayerSpeed);
    connect(interpolation, &PositionInterpolation::setMapItemPosition, game, &GameDrawable::setMapItemPosition);
    connect(client, &FuselingClient::playfieldScale, game, qOverload<float, float>(&GameDrawable::setPlayfieldScale), Q);
    connect(client, &FuselingClient::playfieldSize, game, &GameDrawable::setPlayfieldSize, Q);
    connect(game, &GameDrawable::keyPressed, client, &FuselingClient::keyPressed);
    connect(game, &GameDrawable::keyReleased, client, &FuselingClient::keyReleased);
    // Direct on purpose for all three: each change to the map items is complete when the emit
    // returns, and they keep their order. If only creation were queued, a removal could overtake
    // it and find no item yet.
    connect(client, &FuselingClient::createMapItem, game, &GameDrawable::createMapItem, D);
    connect(client, &FuselingClient::removeMapItem, game, &GameDrawable::removeMapItem, D);
    connect(client, &FuselingClient::destroyMapItem, game, &GameDrawable::destroyMapItem, D);
    connect(client, &FuselingClient::addPlayer, game, &GameDrawable::addPlayer, Q);
    connect(client, &FuselingClient::removePlayer, game, &GameDrawable::removePlayer, Q);
    // The overload is spelled out because the signal has several forms. Its ExtraType argument
    // crosses a queued connection, which is why the constructor registers that type.
    connect(client, qOverload<int, int, bool, Constants::ExtraType, int>(&FuselingClient::extraRemoved), game,
            &GameDrawable::extraRemoved, Q);
    connect(client, &FuselingClient::detonation, game, &GameDrawable::addDetonation, Q);
    connect(client, &FuselingClient::playerInfected, game, &GameDrawable::playerInfected);
    connect(client, &FuselingClient::playerInfected, hud, &GameStatsDrawable::playerInfected);
    connect(client, &FuselingClient::timeChanged, hud, &GameStatsDrawable::setGameTimeLeft, Q);
    connect(client, &FuselingClient::scoreChanged, hud, &GameStatsDrawable::setPlayerScore, Q);
    connect(client, &FuselingClient::countdown, view->countdown(), &CountdownDrawable::countdown, Q);
    // Connected after the view's own showGame, and both are queued, so the game side is already
    // visible when the rounds display reacts.
    connect(client, &FuselingClient::showGame, view->rounds(), &RoundsDrawable::showGame, Q);
    connect(flow, &GameMenuWorkflow::updateFullscreen, view, &FuselingView::updateFullscreen);
    connect(flow->optionsPage(), &GameMenuInterfaceOptions::audioSettingsChanged, this,
        &FuselingClientGui::applySoundOptions);
    connect(view, &FuselingView::idle, client, &FuselingClient::idle);
}

void FuselingClientGui::autoStartGamePhase1()
{
    // Hosts a server in this process and logs in to it over the loopback interface. The rest is a
    // chain of responses: login creates a game, its creation requests the list, and the list
    // starts phase 2. The connections come on top of those from connectSignals(), so this must run
    // only once.
    m_client->host();
    m_client->setLoginOnConnect(true);
    m_client->loginRequest(QStringLiteral("127.0.0.1"), QStringLiteral("coder"));
    connect(m_client, &FuselingClient::loginResponse, m_client, &FuselingClient::createGameAutomatic);
    connect(m_client, &FuselingClient::createGameResponse, m_client, &FuselingClient::listGames);
    connect(m_client, &FuselingClient::gamesListUpdated, this, &FuselingClientGui::autoStartGamePhase2);
}

void FuselingClientGui::autoStartGamePhase2()
{
    // Lists may arrive again later. Without this, each one would add another connection below, and
    // a single join would start the game several times.
    disconnect(m_client, &FuselingClient::gamesListUpdated, this, &FuselingClientGui::autoStartGamePhase2);
    connect(m_client, &FuselingClient::joinGameResponse, m_client, qOverload<>(&FuselingClient::startGame));
    connect(m_client, &FuselingClient::showGame, m_view, &FuselingView::showGame);
}

void FuselingClientGui::updateFps(float fps)
{
    // The rate comes from the view about once a second, as frames divided by the time they took:
    // 120 frames in 1.25 s give "fps: 96.00".
    m_view->setWindowTitle(QString::asprintf("%s - fps: %.02f", GameName, double(fps)));
}

void FuselingClientGui::showSplashScreen()
{
    // Qt's splash screen takes no widget parent.
    m_splash = new QSplashScreen(QPixmap(QStringLiteral("data/game/loading")));
    m_splash->show();
    m_splash->showMessage(QString(), Qt::AlignLeft, Qt::black);
    // Start-up continues without returning to the event loop, so the splash screen needs this call
    // to be painted now.
    QCoreApplication::processEvents();
}

void FuselingClientGui::hideSplashScreen()
{
    // May be called at any time, also twice: initialize() and the destructor both rely on a
    // missing splash screen being no error.
    if (!m_splash)
        return;
    m_splash->close();
    delete m_splash;
    m_splash = nullptr;
}

void FuselingClientGui::playNextTrack()
{
    SoundManager::instance()->playNextTrack();
}

void FuselingClientGui::playPreviousTrack()
{
    SoundManager::instance()->playPreviousTrack();
}

void FuselingClientGui::toggleFullscreen()
{
    // The setting is changed first because updateFullscreen() reads it to decide what to do.
    // Saving keeps the choice for the next start.
    GameSettings::VideoSettings *video = settings()->video();
    video->setFullscreen(!video->fullscreen());
    video->save();
    m_view->updateFullscreen();
}

void FuselingClientGui::addHeadlessPlayer()
{
    // The number of extra players present is also the index of the next one's joystick and
    // nickname. With 2 present and 4 joysticks, the new player takes joystick 2; with 2 present
    // and only 2 joysticks, the request is ignored. Nothing happens either while the main client
    // has no player record.
    const int n = HeadlessIntegration::count();
    JoystickInterface *joysticks = GameJoystickIntegration::instance()->getInterface();
    // The game id outlives the own leave; the own record goes with it.
    if (n >= MaxExtraPlayers || n >= joysticks->count() || !m_client->ownPlayerInfo())
        return;
    // From now on joystick 0 drives the first extra player; the main player uses the keyboard.
    disconnectMainMapping();

    // Neither object gets a parent, so this class does not delete them. The connections at the end
    // of the function decide when they go.
    auto *integration = new HeadlessIntegration(nullptr);
    auto *client = new HeadlessClient;
    integration->setJoystick(n);
    integration->setClient(client);
    integration->initialize();
    integration->setGameId(m_client->getGameId());
    // The extra player plays on the main client's server, whatever port that listens on.
    client->setPort(m_client->port());
    client->initializeSocket();
    // Set before the request, as in the automatic start, so that the login goes out once the
    // connection stands.
    client->setLoginOnConnect(true);
    client->loginRequest(m_client->hostName(), settings()->login()->playerNick(n));

    // Client and integration must leave together, so each listens to all the same events: the
    // return to the main menu, leaving the game, and a socket error of this extra client.
    // deleteLater() lets the signal in progress finish first, and a repeated request for an object
    // already due for deletion changes nothing.
    for (QObject *going : {static_cast<QObject *>(client), static_cast<QObject *>(integration)}) {
        connect(m_client, &FuselingClient::showMainMenu, going, &QObject::deleteLater, Qt::QueuedConnection);
        connect(m_workflow, &GameMenuWorkflow::leaveGameRequest, going, &QObject::deleteLater, Qt::QueuedConnection);
        connect(client, qOverload<>(&HeadlessClient::socketError), going, &QObject::deleteLater);
    }
    // QObject emits destroyed from its own destructor, after that of HeadlessIntegration has run,
    // so the slot must not use the object; it asks only for the count.
    connect(integration, &QObject::destroyed, this, &FuselingClientGui::headlessPlayerRemoved);
}

void FuselingClientGui::headlessPlayerRemoved()
{
    // The joystick returns to the main player only when the last extra player is gone. If one of
    // two leaves, the count is 1 and the main player stays on the keyboard.
    if (HeadlessIntegration::count() == 0)
        connectMainMapping();
}

QString FuselingClientGui::filterPastedText(const QString &text)
{
    // Counts UTF-16 units: 99 are still filtered, while 100 or more are rejected whole and not cut
    // short.
    if (text.size() >= 100)
        return QString();
    const BitmapFont *font = FontPool::instance()->get("default");
    QString kept;
    for (QChar c : text) {
        // Only codes 1 to 127 can pass. A character outside the basic plane arrives as two
        // surrogates, both far above 127, so it vanishes completely. Without a "default" font the
        // glyph test is skipped and the range alone decides.
        const int code = c.unicode();
        if (code >= 1 && code <= 127 && (!font || font->hasGlyph(code)))
            kept.append(c);
    }
    return kept;
}

void FuselingClientGui::paste()
{
    // Reads the ordinary clipboard, not the mouse selection that some platforms keep besides it.
    // If nothing survives the filter no signal is sent, so the menu never gets an empty paste.
    const QString text = filterPastedText(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
    if (!text.isEmpty())
        emit paste(text);
}
