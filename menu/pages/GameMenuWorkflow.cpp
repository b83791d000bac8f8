/*
 * Steers the game menu: an action arrives in actionRequest by page and item name and goes to that
 * page's handler, which shows another page, calls a page controller or emits a request for the
 * client. Answers come back through slots such as loginResponse and joinGameResponse, which choose
 * the next page. A page change is itself a request: pageChanged then drops the connections of the
 * page before and has enterPage fill the new one.
 */
#include "menu/pages/GameMenuWorkflow.h"

#include "client/FuselingClient.h"
#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "client/base/GameSettings.h"
#include "client/base/LoginSettings.h"
#include "menu/Menu.h"
#include "menu/pages/GameMenuInterface.h"
#include "menu/pages/GameMenuInterfaceCreate.h"
#include "menu/pages/GameMenuInterfaceCredits.h"
#include "menu/pages/GameMenuInterfaceLounge.h"
#include "menu/pages/GameMenuInterfaceMain.h"
#include "menu/pages/GameMenuInterfaceOptions.h"
#include "menu/pages/GameMenuInterfaceSelect.h"
#include "menu/pages/GameMenuPages.h"
#include "server/common/Constants.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTimer>
#include <QtDebug>

#include <utility>

namespace {

constexpr int GameListIntervalMs = 1000;
// The owner's computer players join once the lounge is up.
constexpr int BotStartDelayMs = 1000;

const QString localHost = QStringLiteral("127.0.0.1");

bool isPlaybackRunning()
{
    return GamePlayback::instance()->isPlaying();
}

} // namespace

// The controllers are handed this object as parent; the timer has none and is deleted in the
// destructor. Its timeout is wired to a signal, so each tick emits gameListRequest without a slot
// in between.
GameMenuWorkflow::GameMenuWorkflow(QObject *parent)
    : MenuWorkflow(parent)
    , m_gameListTimer(new QTimer)
{
    m_pageInterface = new GameMenuInterface(this);
    m_create = new GameMenuInterfaceCreate(this);
    m_lounge = new GameMenuInterfaceLounge(this);
    m_main = new GameMenuInterfaceMain(this);
    m_options = new GameMenuInterfaceOptions(this);
    m_select = new GameMenuInterfaceSelect(this);
    m_credits = new GameMenuInterfaceCredits(this);
    m_gameListTimer->setInterval(GameListIntervalMs);
    connect(m_gameListTimer, &QTimer::timeout, this, &GameMenuWorkflow::gameListRequest);
    connect(m_options, &GameMenuInterfaceOptions::updateFullscreen, this, &GameMenuWorkflow::updateFullscreen);
}

GameMenuWorkflow::~GameMenuWorkflow()
{
    delete m_gameListTimer;
}

void GameMenuWorkflow::initialize()
{
    m_main->fillHostList();
    m_main->updateServerLeds();
    // At the Return itself: the queued action finds the letters typed after it in the line.
    if (Menu *menu = Menu::instance())
        connect(menu, &Menu::actionRequest, this, &GameMenuWorkflow::chatLineReturned, Qt::DirectConnection);
    MenuWorkflow::initialize();
}

void GameMenuWorkflow::showPage(const QString &page)
{
    emit pageChangeRequest(page);
}

void GameMenuWorkflow::showBackPage()
{
    showPage(FuselingClient::instance()->gameMode() == FuselingClient::MultiPlayer ? GameMenuPages::Select
                                                                                     : GameMenuPages::Main);
}

void GameMenuWorkflow::actionRequest(QString page, QString action)
{
    qDebug("GameMenuWorkflow::actionRequest: page: %s, action: %s", qPrintable(page), qPrintable(action));
    if (page == GameMenuPages::Main)
        mainAction(action);
    if (page == GameMenuPages::Select)
        selectAction(action);
    if (page == GameMenuPages::Create)
        createAction(action);
    // From the countdown until the round has been stopped, actions in the lounge are dropped.
    if (page == GameMenuPages::Lounge && GameStateMachine::instance()->getState() == Constants::GameStopped)
        loungeAction(action);
    if (page == GameMenuPages::Video || page == GameMenuPages::Audio || page == GameMenuPages::Controls)
        optionsAction(page, action);
    if (page == GameMenuPages::About && action == QLatin1String("button_back_active"))
        showPage(GameMenuPages::Main);
}

void GameMenuWorkflow::mainAction(const QString &action)
{
    FuselingClient *client = FuselingClient::instance();
    // The pointer is taken before storeLogin, but host and nick are read through it afterwards, so
    // the request carries the values as they stand after storeLogin.
    const GameSettings::LoginSettings *login = GameSettings::instance()->login();
    if (action == QLatin1String("button_single_active")) {
        client->setGameMode(FuselingClient::SinglePlayer);
        m_main->storeLogin();
        if (client->isHosting()) {
            emit loginRequest(localHost, login->nick());
            return;
        }
        // The login waits for the own server: another program's server on
        // the port would take a single player's game.
        m_singleAwaitsServer = true;
        // The flag is set before this signal, so serverOnline finds it even when the answer comes
        // within the emit.
        emit host();
    } else if (action == QLatin1String("button_multi_active")) {
        client->setGameMode(FuselingClient::MultiPlayer);
        m_main->storeLogin();
        // A server is requested here only if the login host is this machine; the login follows at
        // once, without waiting for serverOnline as the single player's does.
        if (isLocalHost())
            emit host();
        emit loginRequest(login->host(), login->nick());
    } else if (action == QLatin1String("button_options_active")) {
        m_main->storeLogin();
        showPage(GameMenuPages::Video);
    } else if (action == QLatin1String("button_about_active")) {
        m_main->storeLogin();
        showPage(GameMenuPages::About);
    } else if (action == QLatin1String("button_quit_active")) {
        QCoreApplication::exit(0);
    }
}

void GameMenuWorkflow::selectAction(const QString &action)
{
    if (action == QLatin1String("table_games_main"))
        m_select->updateSelectedGame();
    else if (action == QLatin1String("button_join_active"))
        emit joinGame(m_select->selectedGameId());
    else if (action == QLatin1String("button_create_active"))
        showPage(GameMenuPages::Create);
    else if (action == QLatin1String("button_back_active"))
        showPage(GameMenuPages::Main);
}

void GameMenuWorkflow::createAction(const QString &action)
{
    if (action == QLatin1String("button_ok_active"))
        m_create->createGame();
    else if (action == QLatin1String("button_cancel_active"))
        showBackPage();
}

void GameMenuWorkflow::loungeAction(const QString &action)
{
    FuselingClient *client = FuselingClient::instance();
    if (action == QLatin1String("button_start_active")) {
        // The start button is hidden from the others, but its place still takes clicks.
        if (client->isGameOwner())
            emit gameStartRequest(client->gameId());
    } else if (action == QLatin1String("button_leave_active")) {
        // The chat is cleared before the page changes, as in showMainMenu, so the next lounge does
        // not start with old lines.
        m_lounge->clearChatLine();
        m_lounge->clearChat();
        showBackPage();
        emit leaveGameRequest();
    }
}

void GameMenuWorkflow::chatLineReturned(const QString &page, const QString &action)
{
    if (page == GameMenuPages::Lounge && action == QLatin1String("lineedit_say")
        && GameStateMachine::instance()->getState() == Constants::GameStopped)
        sendChat(true);
}

void GameMenuWorkflow::optionsAction(const QString &page, const QString &action)
{
    if (action == QLatin1String("button_ok_active")) {
        m_options->accept();
        showPage(GameMenuPages::Main);
    } else if (action == QLatin1String("button_cancel_active")) {
        // Volumes and brightness take effect while the sliders move, so leaving without OK has to
        // put them back.
        m_options->revertAudio();
        m_options->revertVideo();
        showPage(GameMenuPages::Main);
    } else if (action == QLatin1String("button_video_active")) {
        showPage(GameMenuPages::Video);
    } else if (action == QLatin1String("button_controls_active")) {
        showPage(GameMenuPages::Controls);
    } else if (action == QLatin1String("button_audio_active")) {
        showPage(GameMenuPages::Audio);
    }
    // The default button resets just the page it was pressed on; the other two keep their values.
    if (action != QLatin1String("button_default_active"))
        return;
    if (page == GameMenuPages::Audio)
        m_options->resetAudioToDefaults();
    else if (page == GameMenuPages::Controls)
        m_options->resetControlsToDefaults();
    else if (page == GameMenuPages::Video)
        m_options->resetVideoToDefaults();
}

bool GameMenuWorkflow::isLocalHost() const
{
    // QHostAddress parses numeric addresses and looks nothing up, so a host name such as localhost
    // gives a null address and counts as not local.
    const QHostAddress address(GameSettings::instance()->login()->host());
    if (address.isNull())
        return false;
    for (const QHostAddress &own : QNetworkInterface::allAddresses()) {
        if (own.isEqual(address))
            return true;
    }
    return false;
}

void GameMenuWorkflow::actionKeyPressed(QString page, QString itemName, int key)
{
    // Other keys in the chat line send the unfinished text, which tells the others that someone is
    // typing. Return and Enter are left out because chatLineReturned sends the finished line for
    // them.
    if (page == GameMenuPages::Lounge && itemName == QLatin1String("lineedit_say") && key != Qt::Key_Return
        && key != Qt::Key_Enter)
        sendChat(false);
    else if (page == GameMenuPages::Controls)
        m_options->assignKey(key, itemName);
}

void GameMenuWorkflow::sendChat(bool finished)
{
    // A line of blanks is not sent, neither as typing nor as finished, and stays in the input.
    // Other text goes out untrimmed, and the line is emptied only after a finished message. The
    // receiver -1 addresses every player.
    const QString text = m_lounge->chatLine();
    if (text.trimmed().isEmpty())
        return;
    emit sendMessage(text, finished, -1);
    if (finished)
        m_lounge->clearChatLine();
}

void GameMenuWorkflow::pageChanged(QString page)
{
    MenuWorkflow::pageChanged(page);
    static_cast<GameMenuInterface *>(m_pageInterface)->updateBackgroundColor(page);
    // Whatever the page before had connected is released first, so its sliders or joystick no
    // longer have an effect. enterPage then connects again what the new page needs; released after
    // it, the new page would get no signals.
    m_options->setVolumeConnected(false);
    m_options->setBrightnessConnected(false);
    m_options->setJoystickConnected(false);
    m_lounge->setGamesListConnected(false);
    m_create->setPageConnected(false);
    emit mainMenuShown(page == GameMenuPages::Main);
    enterPage(page);
    if (page != GameMenuPages::Select)
        m_gameListTimer->stop();
}

void GameMenuWorkflow::enterPage(const QString &page)
{
    if (page == GameMenuPages::Main) {
        qDebug("pageChanged: main menu");
        m_main->updateServerLeds();
        m_main->fillHostList();
        m_main->updateVersionLabel();
    } else if (page == GameMenuPages::Select) {
        // The first request goes out at once, as the timer fires only after its first full
        // interval.
        emit gameListRequest();
        m_gameListTimer->start();
    } else if (page == GameMenuPages::Create) {
        m_create->restoreGameName();
        m_create->fillPage();
        // Connected after filling, so that setting the values does not come back as input by the
        // player; the audio and video pages keep the same order.
        m_create->setPageConnected(true);
    } else if (page == GameMenuPages::Lounge) {
        // The slots are emptied first and then filled from the client's current players, since
        // some may have joined before the page came up.
        m_lounge->resetPlayerSlots();
        m_lounge->setGamesListConnected(true);
        m_lounge->gameInfoUpdated();
        m_lounge->updatePlayers(FuselingClient::instance()->playerInfoMap());
        // With the client as context object the call is dropped if the client is destroyed first;
        // it does not depend on the lounge still being shown.
        QTimer::singleShot(BotStartDelayMs, FuselingClient::instance(), &FuselingClient::initializeBots);
    } else if (page == GameMenuPages::Controls) {
        m_options->resetControllerDisplay();
        m_options->resetJoystickTest();
        m_options->fillKeyboardPage();
        m_options->setJoystickConnected(true);
    } else if (page == GameMenuPages::Audio) {
        m_options->fillAudioPage();
        m_options->setVolumeConnected(true);
    } else if (page == GameMenuPages::Video) {
        m_options->fillVideoPage();
        m_options->setBrightnessConnected(true);
    } else if (page == GameMenuPages::About) {
        m_credits->reset();
    }
}

void GameMenuWorkflow::loginResponse(bool granted)
{
    // A refusal follows every disconnection, a change of host's too, which announces none.
    m_main->updateServerLeds();
    if (!granted)
        return;
    // This save comes after the grant, so a refused login does not reach it.
    GameSettings::instance()->login()->save();
    // While a playback runs, a granted login leaves the page as it is; the answers to create and
    // join keep the same rule for their page changes.
    if (isPlaybackRunning())
        return;
    showPage(FuselingClient::instance()->gameMode() == FuselingClient::MultiPlayer ? GameMenuPages::Select
                                                                                     : GameMenuPages::Create);
}

void GameMenuWorkflow::createGameResponse(bool granted, int gameId, bool owner)
{
    if (!granted)
        return;
    // The creator joins the new game straight away, and the answer to that leads on to the lounge.
    // Others who get this response go to the game list.
    if (owner)
        emit joinGame(gameId);
    else if (!isPlaybackRunning())
        showPage(GameMenuPages::Select);
}

void GameMenuWorkflow::joinGameResponse(bool success)
{
    if (success && !isPlaybackRunning())
        showPage(GameMenuPages::Lounge);
}

void GameMenuWorkflow::gamesListUpdated(QList<GameInformation> games)
{
    qDebug("GameMenuWorkflow::gamesListUpdated");
    // The table comes first: it rebuilds the row map from which updateSelectedGame takes the id.
    m_select->updateGamesTable(games);
    m_select->updateServerCounters();
    m_select->updateSelectedGame();
}

void GameMenuWorkflow::playerInfoMapUpdated(QMap<int, PlayerInfo *> *players)
{
    m_lounge->updatePlayers(players);
}

void GameMenuWorkflow::messageReceived(int senderId, QString message, bool typingFinished)
{
    // Unfinished text is not displayed; it just tells the lounge that the sender is typing.
    if (typingFinished) {
        m_lounge->appendChatMessage(senderId, message);
        qDebug("GameMenuWorkflow::messageReceived: display message: %s", qPrintable(message));
    }
    m_lounge->playerTyping(senderId, typingFinished);
}

void GameMenuWorkflow::serverOnline(bool online)
{
    m_main->updateServerLeds();
    // The exchange clears the flag whatever the answer, so a failed start cannot cause a login
    // when a server comes up later.
    if (std::exchange(m_singleAwaitsServer, false) && online)
        emit loginRequest(localHost, GameSettings::instance()->login()->nick());
}

// Every way out of a game but LEAVE ends here: the next game's lounge starts empty.
void GameMenuWorkflow::showMainMenu()
{
    m_lounge->clearChatLine();
    m_lounge->clearChat();
    showPage(GameMenuPages::Main);
}

void GameMenuWorkflow::menuVisible(bool visible)
{
    MenuWorkflow::menuVisible(visible);
    if (visible && currentPageName() == GameMenuPages::Lounge)
        m_lounge->restoreChatLine();
}
