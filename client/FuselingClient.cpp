/*
 * Runs the local player's session around the packet handling: hosting a server, starting the
 * computer players, showing demos and leaving games. The constructor routes packets from
 * GamePlayback into processPacket(), the same entry the live ones use. A hosted server lives on
 * its own thread from host() until stopServer(). Ways out of a game meet in clearGame() and
 * leaveGame(), which drop players, items and field and then set the state to stopped. While a demo
 * replays, the live player id is set aside and comes back through endReplay().
 */
#include "client/FuselingClient.h"

#include "audio/SoundEvents.h"
#include "bots/BotFactory.h"
#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "client/PositionInterpolation.h"
#include "client/base/CreateGameSettings.h"
#include "client/base/DevelopmentSettings.h"
#include "client/base/GameSettings.h"
#include "client/base/HelpManager.h"
#include "server/Server.h"
#include "server/common/ExtraKinds.h"
#include "server/protocol/KeyPacket.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QNetworkInterface>
#include <QThread>
#include <QtDebug>

// Null until a client is constructed and again after that client is destroyed, so callers of
// instance() have to expect null.
FuselingClient *FuselingClient::s_instance = nullptr;

FuselingClient::FuselingClient()
    : NetworkClient(nullptr)
    , m_claims("FuselingClient")
    , m_interpolation(nullptr)
    , m_botFactory(nullptr)
    , m_addressSource(&FuselingClient::interfaceAddresses)
{
    s_instance = this;
    m_interpolation = new PositionInterpolation(this);
    connect(m_interpolation, &PositionInterpolation::bounce, this,
            [] {
                if (SoundEvents *events = SoundEvents::instance())
                    events->playSoundBombBounce();
            });
    // Items are deleted right after these two signals; the smoothing must let go first.
    connect(this, &FuselingClient::removeMapItem, m_interpolation, &PositionInterpolation::removeMapItem);
    // Both connections have to stay direct: a queued call would arrive with a pointer to an item
    // already deleted.
    connect(this, &FuselingClient::destroyMapItem, m_interpolation, &PositionInterpolation::destroyMapItem);
    m_botFactory = new BotFactory(this);
    GamePlayback *playback = GamePlayback::instance();
    playback->setRecording(GameSettings::instance()->development()->gameRecording());
    // Played packets are handed over for good: processPacket() deletes or records them like those
    // from the network.
    connect(playback, &GamePlayback::playBack, this, &FuselingClient::processPacket);
    connect(playback, &GamePlayback::finished, this, &FuselingClient::playbackFinished);
    connect(this, &FuselingClient::playerId, playback, &GamePlayback::setPlayerId);
}

void FuselingClient::initializeSocket()
{
    NetworkClient::initializeSocket();
    connect(this, &FuselingClient::moveMapItem, m_interpolation, &PositionInterpolation::moveMapItem);
}

FuselingClient::~FuselingClient()
{
    // The server's thread stops before the computer players' threads.
    stopServer();
    delete m_botFactory;
    m_botFactory = nullptr;
    // The smoothing is a child of this object and still alive here, so it hears removeMapItem for
    // each item before that item is deleted.
    releaseMapItems();
    clearPlayerInfoMap();
    // A client constructed later has taken the place already and must not lose it.
    if (s_instance == this)
        s_instance = nullptr;
}

FuselingClient *FuselingClient::instance()
{
    return s_instance;
}

// Deleted on its own thread, after which the thread ends.
void FuselingClient::stopServer()
{
    if (!m_server)
        return;
    // The server belongs to the other thread, so its deletion is posted there instead of done
    // here.
    m_server->deleteLater();
    // From here on isHosting() is false, a second stop does nothing and host() may start a new
    // server.
    m_server = nullptr;
    m_serverThread->quit();
    // Blocks until the thread has ended; by then the posted deletion has been carried out as well.
    m_serverThread->wait();
}

int FuselingClient::ownPlayerId() const
{
    return m_playerId;
}

int FuselingClient::gameId() const
{
    return m_gameId;
}

const QList<GameInformation> &FuselingClient::gamesList() const
{
    return m_games;
}

bool FuselingClient::isHosting() const
{
    return m_server != nullptr;
}

QMap<int, PlayerInfo *> *FuselingClient::playerInfoMap()
{
    return &m_playerInfoMap;
}

QList<PlayerInfo *> FuselingClient::playerInfos() const
{
    return m_playerInfoMap.values();
}

PlayerInfo *FuselingClient::playerInfo(int id) const
{
    return m_playerInfoMap.value(id, nullptr);
}

PlayerInfo *FuselingClient::ownPlayerInfo() const
{
    // Null before the own join and again once the record is deleted, since the QPointer clears
    // itself.
    return m_ownPlayerInfo.data();
}

int FuselingClient::playerColor(int id) const
{
    const PlayerInfo *info = playerInfo(id);
    return info ? info->getColor() : Constants::ColorWhite;
}

GameInformation *FuselingClient::currentGame()
{
    return gameInformation(m_gameId);
}

bool FuselingClient::isGameOwner()
{
    const GameInformation *game = currentGame();
    return game && game->getOwner() == m_playerId;
}

PositionInterpolation *FuselingClient::positionInterpolation() const
{
    return m_interpolation;
}

void FuselingClient::setGameMode(const int &mode)
{
    m_gameMode = mode;
}

int FuselingClient::gameMode() const
{
    return m_gameMode;
}

bool FuselingClient::isSinglePlayer() const
{
    return m_gameMode == SinglePlayer;
}

void FuselingClient::setServerTimings(const GameTimings &timings)
{
    // Read when host() builds the server, so the timings have to be set before hosting.
    m_serverTimings = timings;
}

void FuselingClient::setAddressSource(const std::function<QStringList()> &source)
{
    // The source must be callable, as showIps() calls it without a test and an empty std::function
    // throws.
    m_addressSource = source;
}

QStringList FuselingClient::interfaceAddresses()
{
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        // Addresses of interfaces that are down or loop back to this machine are of no use to
        // other players.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses.append(entry.ip().toString());
    }
    return addresses;
}

void FuselingClient::postError(const QString &message)
{
    HelpManager::instance()->addMessage(QString(), message, Constants::SeverityError, Constants::LocationTopRight, 0);
}

// Out of the game before its state changes, so that no listener takes the stop for a round's end.
void FuselingClient::clearGame()
{
    m_games.clear();
    m_gameId = -1;
    leaveGame();
}

// The server takes back a left game's field from those still in it only: what
// this client held of it goes here, or the next field lands on its leftovers.
void FuselingClient::leaveGame()
{
    // Listeners hear of each player's removal while the record still exists; clearPlayerInfoMap()
    // deletes the records afterwards.
    for (auto it = m_playerInfoMap.cbegin(); it != m_playerInfoMap.cend(); ++it)
        emit removePlayer(it.key());
    clearPlayerInfoMap();
    releaseMapItems();
    m_roundShown = false;
    m_field = FieldBounds();
    m_claims.resetWarnings();
    // A line typed in a left game would come back in the next game's chat bar.
    m_chatText.clear();
    GameStateMachine::instance()->setState(Constants::GameStopped);
}

void FuselingClient::clearPlayerInfoMap()
{
    // Deletes the records but leaves the pointers in the map, hence the clear() that follows.
    qDeleteAll(m_playerInfoMap);
    m_playerInfoMap.clear();
}

void FuselingClient::createGameAutomatic()
{
    createGame(QStringLiteral("coding"), QString::fromLatin1(FallbackLevel), 1, 1800, 10, ExtraKinds::allTypes(),
        Constants::DimensionSmall);
}

// Starts a server on a thread of its own, or does nothing if one is running. The outcome is
// announced through hosting(), and after a failure the call may be repeated because no member has
// changed.
void FuselingClient::host()
{
    if (m_server)
        return;
    auto *thread = new QThread(this);
    // Built without a parent, since moveToThread() refuses an object that has one. Construction
    // happens on the calling thread, so the listening result is known before the move.
    auto *server = new Server(m_port, QString::fromLatin1(ServerSettings::DefaultPath), m_serverTimings);
    if (!server->isListening()) {
        HelpManager::instance()->addMessage(QString(), tr("Unable to bind;server on;localhost!"),
                                            Constants::SeverityError, Constants::LocationTopRight, 0);
        // The thread was not started yet, so it can be deleted without quit() and wait().
        delete thread;
        delete server;
        emit hosting(false);
        return;
    }
    // Asked for port 0, the server listens where the system put it.
    m_port = server->port();
    server->moveToThread(thread);
    thread->start(QThread::currentThread()->priority());
    // Set last, so that isHosting() is true only for a server that listens and whose thread was
    // started.
    m_server = server;
    m_serverThread = thread;
    emit hosting(true);
}

void FuselingClient::initializeBots()
{
    // The owner alone adds computer players; otherwise each client in the game would bring its own
    // set.
    if (!isGameOwner())
        return;
    // The factory must know host, port and game before createBots(). After hosting on port 0,
    // m_port already holds the real port.
    m_botFactory->setHost(m_hostName);
    m_botFactory->setPort(m_port);
    m_botFactory->setGameId(m_gameId);
    const GameSettings *settings = GameSettings::instance();
    const int count = m_gameMode == SinglePlayer ? settings->createGameSingle()->botCount()
                                                 : settings->createGameMulti()->botCount();
    m_botFactory->createBots(count);
}

void FuselingClient::setMainMenuActive(bool active)
{
    m_mainMenuActive = active;
}

void FuselingClient::showIps()
{
    if (GameStateMachine::instance()->getState() != Constants::GameStopped)
        return;
    QStringList addresses = m_addressSource();
    // Two addresses share a message: five of them give messages with 2, 2 and 1. The loop ends
    // because pair holds at least one address while the list is not empty.
    while (!addresses.isEmpty()) {
        const QStringList pair = addresses.mid(0, 2);
        addresses = addresses.mid(pair.size());
        HelpManager::instance()->addMessage(QString(), tr("your ips are;%1").arg(pair.join(QLatin1Char(';'))),
                                            Constants::SeverityInformation, Constants::LocationTopRight, 0);
    }
}

// With true, starts the demo if no game runs, the main menu is active and nothing plays yet. With
// false, aborts a running playback and returns to the main menu; without one it changes nothing.
void FuselingClient::idle(bool idle)
{
    GamePlayback *playback = GamePlayback::instance();
    if (idle) {
        if (GameStateMachine::instance()->getState() == Constants::GameStopped && m_mainMenuActive
            && !playback->isPlaying())
            startDemo();
        return;
    }
    if (!playback->isPlaying())
        return;
    playback->abort();
    leaveForTheMainMenu();
}

// The demo's first packets are handled inside playDemo already.
void FuselingClient::startDemo()
{
    // A login response inside the demo overwrites m_playerId, so the live id is saved before the
    // first packet plays.
    m_livePlayerId = m_playerId;
    m_replaying = true;
    GamePlayback::instance()->playDemo();
    // If nothing plays after the call, the live id is restored at once.
    if (!GamePlayback::instance()->isPlaying())
        endReplay();
}

void FuselingClient::endReplay()
{
    if (!m_replaying)
        return;
    m_replaying = false;
    m_playerId = m_livePlayerId;
    // Listeners such as the playback took over the demo's id and need the live one again.
    emit playerId(m_playerId);
}

bool FuselingClient::isSending() const
{
    // The replay flag outlasts the playback: it is still set while leaveForTheMainMenu() runs, up
    // to endReplay().
    return !m_replaying && !GamePlayback::instance()->isPlaying();
}

void FuselingClient::playbackFinished()
{
    leaveForTheMainMenu();
}

// The order matters: the leave request comes before clearGame() resets the game id to -1, and
// endReplay() comes last so that the demo's players are removed under the demo's ids.
void FuselingClient::leaveForTheMainMenu()
{
    leaveGameRequest();
    emit showMenu();
    emit showMainMenu();
    clearGame();
    endReplay();
}

void FuselingClient::levelUnreadable(const QString &title)
{
    postError(tr("Could not load;%1!").arg(title));
    GamePlayback *playback = GamePlayback::instance();
    if (playback->isPlaying())
        playback->abort();
    leaveForTheMainMenu();
}

// Turns the error into a message for the player and does no more; the game's state is left as it
// is.
void FuselingClient::socketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        postError(tr("Connection;refused!"));
        break;
    case QAbstractSocket::RemoteHostClosedError:
        postError(tr("Server closed the; connection!"));
        break;
    case QAbstractSocket::HostNotFoundError:
        postError(tr("Host not found!"));
        break;
    case QAbstractSocket::SocketAccessError:
        postError(tr("Socket access error!"));
        break;
    case QAbstractSocket::SocketResourceError:
        postError(tr("Socket resource;error!"));
        break;
    case QAbstractSocket::SocketTimeoutError:
        postError(tr("Socket timed out!"));
        break;
    case QAbstractSocket::AddressInUseError:
        postError(tr("Address in use!"));
        break;
    default:
        postError(tr("Network error!"));
        break;
    }
}

void FuselingClient::leaveByEscape()
{
    SoundEvents *events = SoundEvents::instance();
    // The state has to be read before clearGame() sets it to stopped. The music restarts only from
    // the countdown state, not from a running round.
    if (events && GameStateMachine::instance()->getState() == Constants::GameActive)
        events->restartMusic(1000);
    leaveGameRequest();
    m_botFactory->removeAllBots();
    clearGame();
    emit showMenu();
    emit showMainMenu();
}

void FuselingClient::messageSent()
{
    if (SoundEvents *events = SoundEvents::instance())
        events->playSoundMessageSent();
}
