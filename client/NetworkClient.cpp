/*
 * Carries a client's conversation with the game server over one TCP socket. Requests become
 * packets that pass through sendPacket, while arriving bytes are cut into frames by the reader and
 * handed to the subclass's processPacket. Three timers limit the waits for a connection, a login
 * answer and the rest of a begun frame; each timeout reports an error and aborts the socket. Key
 * presses go either to the chat line or into a mask of held actions that is sent whole.
 * initializeSocket has to run before loginRequest, which uses the socket unchecked.
 */
#include "client/NetworkClient.h"

#include "client/GameStateMachine.h"
#include "client/ServerClaims.h"
#include "client/base/ControllerSettings.h"
#include "client/base/DevelopmentSettings.h"
#include "client/base/GameSettings.h"
#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LeaveGameRequestPacket.h"
#include "server/protocol/ListGamesRequestPacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/Packet.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/StopGameRequestPacket.h"

#include <QKeyEvent>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

namespace {

// Longest chat line a player can type.
constexpr int ChatLineLength = 79;

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}

NetworkClient::NetworkClient(QObject *parent)
    : QObject(parent)
    , m_connectTimer(new QTimer(this))
    , m_loginTimer(new QTimer(this))
    , m_frameTimer(new QTimer(this))
{
    for (QTimer *timer : {m_connectTimer, m_loginTimer, m_frameTimer})
        timer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, &NetworkClient::connectTimedOut);
    connect(m_loginTimer, &QTimer::timeout, this, [this] { responseTimedOut("login"); });
    connect(m_frameTimer, &QTimer::timeout, this, [this] { responseTimedOut("frame"); });
    connect(GameStateMachine::instance(), &GameStateMachine::stateChanged, this, &NetworkClient::gameStateChanged);
}

NetworkClient::~NetworkClient() = default;

void NetworkClient::initializeSocket()
{
    m_socket = new QTcpSocket(this);
    // Qt calls slots in the order they were connected, so the timer is stopped before socketError
    // runs and a failed connect is not reported a second time as a timeout.
    connect(m_socket, &QTcpSocket::errorOccurred, m_connectTimer, &QTimer::stop);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &NetworkClient::socketError);
    connect(m_socket, &QTcpSocket::readyRead, this, &NetworkClient::readData);
    // Ahead of the connected() relay below, so its listeners already find isConnected() true and
    // any automatic login sent.
    connect(m_socket, &QTcpSocket::connected, this, &NetworkClient::clientConnect);
    connect(m_socket, &QTcpSocket::connected, this, &NetworkClient::connected);
    connect(m_socket, &QTcpSocket::disconnected, this, &NetworkClient::clientDisconnect);
}

void NetworkClient::sendPacket(Packet *packet)
{
    // Before initializeSocket there is no connection to send on, as with an unconnected socket.
    if (!m_socket || !isSending() || !packet->serialize())
        return;
    m_socket->write(*packet);
    // Hands the bytes to the system now instead of when control returns to the event loop, which
    // keeps key presses prompt.
    m_socket->flush();
}

void NetworkClient::setLoginOnConnect(bool loginOnConnect)
{
    m_loginOnConnect = loginOnConnect;
}

void NetworkClient::setPort(quint16 port)
{
    m_port = port;
}

quint16 NetworkClient::port() const
{
    return m_port;
}

void NetworkClient::setResponseTimeout(int ms)
{
    m_responseTimeout = ms;
}

int NetworkClient::getPlayerId() const
{
    return m_playerId;
}

int NetworkClient::getGameId() const
{
    return m_gameId;
}

bool NetworkClient::isInGame() const
{
    return m_gameId != -1;
}

bool NetworkClient::isConnected() const
{
    return m_connected;
}

const QString &NetworkClient::hostName() const
{
    return m_hostName;
}

const QString &NetworkClient::chatText() const
{
    return m_chatText;
}

GameInformation *NetworkClient::gameInformation(int id)
{
    // The result points into m_games, so it must not be kept across a change of that list.
    for (GameInformation &game : m_games)
        if (game.getId() == id)
            return &game;
    return nullptr;
}

const char *NetworkClient::className() const
{
    return metaObject()->className();
}

void NetworkClient::keyPressed(QKeyEvent *event)
{
    // Repeats of action keys are dropped, or a held bomb key would ask for bomb after bomb. Other
    // keys may repeat, so holding Backspace keeps deleting in the chat line.
    if (event->isAutoRepeat() && actionBit(event->key()))
        return;
    processKeyPressed(event->key(), event->text());
}

void NetworkClient::keyReleased(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    processKeyReleased(event->key());
}

void NetworkClient::processKeyPressed(int key, QString text)
{
    const int state = GameStateMachine::instance()->getState();
    // The key is not used up here. A Return that opens the line goes on to typeInChatLine, one
    // that closes it to pressActionKey.
    if (isReturn(key) && state == Constants::GameRunning)
        toggleChatLine();
    // An open chat line swallows every key, even when the game is not running, so typed letters
    // never steer the player.
    if (m_chatMode) {
        if (state == Constants::GameRunning)
            typeInChatLine(key, text);
        return;
    }
    if (key == Qt::Key_Escape) {
        leaveByEscape();
        return;
    }
    pressActionKey(key);
}

void NetworkClient::processKeyPressed(int key)
{
    processKeyPressed(key, QString());
}

void NetworkClient::processKeyReleased(int key)
{
    // The bit is cleared even while keys are blocked or a chat line is open; otherwise a direction
    // let go in that time would still count as held in the next mask sent.
    m_keys &= ~actionBit(key);
    if (!m_keysBlocked)
        sendKeys();
}

// Return sends a line that holds more than white space and closes it, or opens a new one.
void NetworkClient::toggleChatLine()
{
    // Trimming only decides whether there is anything to send; the text itself goes out with its
    // spaces.
    if (m_chatMode && !m_chatText.trimmed().isEmpty()) {
        messageSent();
        MessagePacket packet(-1, m_chatText, true, -1);
        sendPacket(&packet);
    }
    if (m_chatMode)
        m_chatText.clear();
    m_chatMode = !m_chatMode;
}

void NetworkClient::typeInChatLine(int key, const QString &text)
{
    if (key == Qt::Key_Escape) {
        m_chatText.clear();
        m_chatMode = false;
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // The line has no cursor, so Delete also takes the last character. On an empty line chop
        // does nothing.
        m_chatText.chop(1);
        qDebug("%s", qPrintable(m_chatText));
    } else if (m_chatText.size() < ChatLineLength) {
        // An empty, unfinished message tells the server that the player is typing. Once the line
        // holds 79 characters neither this nor the letter gets through, but Backspace and Escape
        // still work.
        MessagePacket typing(-1, QString(), false, -1);
        sendPacket(&typing);
        // The Return that opened the line is no letter of it: the chat bar shows none.
        if (!isReturn(key))
            m_chatText.append(text);
    }
}

void NetworkClient::pressActionKey(int key)
{
    const int bit = actionBit(key);
    if (!bit)
        return;
    // Recorded before the block is checked, so a direction pressed while blocked is part of the
    // next mask sent. With Up held, pressing the bomb key sends Up and bomb together, and the
    // following mask holds Up alone.
    m_keys |= bit;
    if (m_keysBlocked)
        return;
    sendKeys();
    // A bomb is asked for once per press.
    m_keys &= ~Constants::KeyBomb;
}

void NetworkClient::sendKeys()
{
    KeyPacket packet(0, static_cast<qint8>(m_keys));
    sendPacket(&packet);
}

int NetworkClient::actionBit(int key)
{
    const GameSettings::ControllerSettings *controller = GameSettings::instance()->controller();
    // Both arrays must keep the same order, since the index found in one picks the bit from the
    // other. A key mapped to two actions yields the first of them, and 0 marks an action without a
    // key.
    const int mapped[] = {controller->keyUp(), controller->keyDown(), controller->keyLeft(), controller->keyRight(),
                          controller->keyBomb()};
    const int bits[] = {Constants::KeyUp, Constants::KeyDown, Constants::KeyLeft, Constants::KeyRight,
                        Constants::KeyBomb};
    for (int i = 0; i < 5; ++i)
        if (mapped[i] != 0 && mapped[i] == key)
            return bits[i];
    return 0;
}

void NetworkClient::messageSent()
{
}

bool NetworkClient::isSending() const
{
    return true;
}

void NetworkClient::login(QString nick)
{
    m_nick = nick;
    LoginRequestPacket packet(nick, false);
    sendPacket(&packet);
    // Without a connection the request was not sent, so no answer is awaited. readFrames stops the
    // timer when the login response arrives, whether it grants the login or not.
    if (m_connected)
        m_loginTimer->start(m_responseTimeout);
}

void NetworkClient::login()
{
    login(tr("developer"));
}

void NetworkClient::stopGame()
{
    stopGame(m_gameId);
}

void NetworkClient::listGames()
{
    if (!m_connected || GameStateMachine::instance()->getState() == Constants::GameRunning)
        return;
    ListGamesRequestPacket packet;
    sendPacket(&packet);
}

void NetworkClient::createGame(
    QString name, QString level, int rounds, int duration, int maxPlayers, int extras, Constants::Dimension dimension)
{
    // A dry run overrides the rounds the caller asked for.
    if (GameSettings::instance()->development()->dryRun())
        rounds = 999;
    CreateGameRequestPacket packet(name, level, rounds, duration, maxPlayers, extras, dimension);
    sendPacket(&packet);
}

void NetworkClient::joinGame(int game)
{
    // The packet takes the id as a signed byte, so only ids up to 127 pass unchanged.
    JoinGameRequestPacket packet(static_cast<qint8>(game));
    sendPacket(&packet);
}

void NetworkClient::joinGame()
{
    joinGame(1);
}

void NetworkClient::startGame(int game)
{
    // The local state changes at once, without waiting for the server to confirm the start.
    GameStateMachine::instance()->setState(Constants::GameActive);
    StartGameRequestPacket packet(game);
    sendPacket(&packet);
}

void NetworkClient::startGame()
{
    startGame(1);
}

void NetworkClient::stopGame(int game)
{
    StopGameRequestPacket packet(game);
    sendPacket(&packet);
}

void NetworkClient::sendMessage(QString message, bool finishedTyping, int receiverId)
{
    // An unfinished text is kept as the current draft for chatText(); a finished one clears the
    // draft after it is sent.
    if (!finishedTyping)
        m_chatText = message;
    MessagePacket packet(-1, message, finishedTyping, static_cast<qint8>(receiverId));
    sendPacket(&packet);
    if (!finishedTyping)
        return;
    m_chatText.clear();
    messageSent();
}

void NetworkClient::sendMessage(QString message, bool finishedTyping)
{
    sendMessage(message, finishedTyping, -1);
}

void NetworkClient::loginRequest(QString host, QString nick)
{
    m_hostName = host;
    m_nick = nick;
    const QAbstractSocket::SocketState state = m_socket->state();
    if (state >= QAbstractSocket::ConnectedState) {
        const QString peer = m_socket->peerName().toLower();
        if (host.toLower() == peer) {
            login(nick);
            return;
        }
        qDebug("%s::loginRequest: connect to another host: %s -> %s", className(), qPrintable(peer),
               qPrintable(host.toLower()));
        // The disconnection handling connects to the new host.
        m_connected = false;
        // m_connected has to be false by now: clientDisconnect reads it to tell a change of host
        // from a lost connection, and Qt may announce the disconnection from within this call.
        m_socket->disconnectFromHost();
        return;
    }
    connectToServer();
}

void NetworkClient::connectToServer()
{
    // Qt ignores a new host while it still looks up or connects to the old one.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_connected = false;
    // A fresh reader drops any half frame of the old connection, which would otherwise be joined
    // to the new server's first bytes.
    m_reader = FrameReader();
    m_loginTimer->stop();
    m_frameTimer->stop();
    // Started before connectToHost, so that an error raised from inside that call finds the timer
    // running and stops it.
    m_connectTimer->start(m_responseTimeout);
    m_socket->connectToHost(m_hostName, m_port, QIODevice::ReadWrite);
    // Replaces whatever setLoginOnConnect chose: clientConnect then logs in with the nick kept by
    // loginRequest.
    m_loginOnConnect = true;
}

void NetworkClient::gameListRequest()
{
    listGames();
}

void NetworkClient::leaveGameRequest()
{
    LeaveGameRequestPacket packet(m_gameId, m_playerId);
    sendPacket(&packet);
}

void NetworkClient::levelLoaded(QString path)
{
    Q_UNUSED(path);
    PlayerSynchronizePacket packet(0);
    sendPacket(&packet);
}

void NetworkClient::readData()
{
    readFrames(m_socket->readAll());
}

void NetworkClient::readFrames(const QByteArray &bytes)
{
    // A received packet's stamp comes from its frame: one reading of the clock serves the batch.
    const Packet::TimeHold batchTime;
    m_reader.append(bytes);
    bool completed = false;
    // With two and a half frames buffered, two are handled here and the half stays in the reader
    // for the next call. processPacket is given the pointer even when it is null.
    while (m_reader.hasFrame()) {
        Packet *packet = m_reader.takePacket();
        if (packet && packet->getType() == Packet::LOGINRESPONSE)
            m_loginTimer->stop();
        completed = true;
        processPacket(packet);
    }
    watchFrames(completed);
}

// The clock runs from the first byte of a frame to its last, also while the
// reader holds a frame's length and waits for the rest.
void NetworkClient::watchFrames(bool completed)
{
    // Bytes that complete no frame leave a running clock alone, so a server sending one byte at a
    // time still has to finish the frame within the timeout. A completed frame gives the one begun
    // after it the full time again.
    if (m_reader.bytesAvailable() == 0 && !m_reader.isWaiting())
        m_frameTimer->stop();
    else if (completed || !m_frameTimer->isActive())
        m_frameTimer->start(m_responseTimeout);
}

void NetworkClient::responseTimedOut(const char *what)
{
    qWarning("%s: no %s from the server within %d ms, giving up the connection", className(),
             what, m_responseTimeout);
    // The error is reported before the abort. For a connected socket the abort then triggers
    // clientDisconnect, which does the cleaning up.
    socketError(QAbstractSocket::SocketTimeoutError);
    if (m_socket)
        m_socket->abort();
}

// Qt announces no disconnection of a socket that never connected.
void NetworkClient::connectTimedOut()
{
    responseTimedOut("connection");
    emit disconnected();
    dropConnection();
}

void NetworkClient::clientConnect()
{
    qDebug("%s::clientConnect()", className());
    m_connectTimer->stop();
    // Set before login(), which starts its timer only on a connected client.
    m_connected = true;
    if (m_loginOnConnect)
        login(m_nick);
}

void NetworkClient::clientDisconnect()
{
    if (m_connected) {
        emit disconnected();
    } else {
        // The second half of a change of host. Queued: Qt still resets the
        // socket after it announced the disconnection.
        QMetaObject::invokeMethod(
            this, [this] { loginRequest(m_hostName, m_nick); }, Qt::QueuedConnection);
    }
    // Runs ahead of the queued loginRequest. Were that called directly, the connect timer it
    // starts would be stopped here again.
    dropConnection();
    qDebug("%s::clientDisconnect: disconnected", className());
}

void NetworkClient::dropConnection()
{
    clearGame();
    m_connected = false;
    m_keysBlocked = true;
    // Sent on each loss of the connection, even with no login pending, so listeners must expect it
    // at any time.
    emit loginResponse(false);
    m_connectTimer->stop();
    m_loginTimer->stop();
    m_frameTimer->stop();
}

void NetworkClient::gameStateChanged()
{
    // An open chat line swallows keys outside a running game, so without this Escape and the
    // action keys would stay dead after the game ends.
    if (GameStateMachine::instance()->getState() == Constants::GameStopped)
        m_chatMode = false;
}

void NetworkClient::processCreateGameResponse(Packet *packet, ServerClaims &claims)
{
    const GameInformation game =
        ServerClaims::bounded(static_cast<CreateGameResponsePacket *>(packet)->getGameInformation());
    const int id = game.getId();
    if (id >= 0) {
        qDebug("FuselingClient::data(): game %d created", id);
        // A game already listed is overwritten in place, which avoids duplicates and needs no new
        // claim. With three games listed, a new one asks for room for four; if refused it stays
        // unlisted, yet the response below still reports success.
        if (GameInformation *listed = gameInformation(id))
            *listed = game;
        else if (claims.admitsGames(m_games.size() + 1))
            m_games.append(game);
    } else {
        qDebug("FuselingClient::data(): game create request failed");
    }
    emit createGameResponse(id >= 0, id, game.getOwner() == m_playerId);
}
