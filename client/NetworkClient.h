#ifndef FUSELING_NETWORKCLIENT_H
#define FUSELING_NETWORKCLIENT_H

#include "server/common/Constants.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/GameInformation.h"

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QString>

class Packet;
class QKeyEvent;
class QTcpSocket;
class QTimer;
class ServerClaims;

// What the local player's client and each extra local player's client have in
// common: one TCP connection to a game server, its frame reader, the requests
// they send, the login and the key and chat line state machine. Packets are
// handled, the game is cleared and errors are shown by each kind of client.
class NetworkClient : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 6300;
    // How long a connect and a login wait for their answer, and a frame that began to arrive for its last byte.
    static constexpr int DefaultResponseTimeout = 10000;

    explicit NetworkClient(QObject *parent = nullptr);
    ~NetworkClient() override;

    // Creates the socket and connects its signals; once, before any request.
    virtual void initializeSocket();
    // Writes the packet's frame and flushes; lost while not connected.
    void sendPacket(Packet *packet);
    // Handles every whole frame among the bytes that arrived so far.
    void readFrames(const QByteArray &bytes);
    void setLoginOnConnect(bool loginOnConnect);
    // The server port every connection goes to.
    void setPort(quint16 port);
    quint16 port() const;
    void setResponseTimeout(int ms);

    int getPlayerId() const;
    int getGameId() const;
    bool isInGame() const;
    bool isConnected() const;
    const QString &hostName() const;
    const QString &chatText() const;
    // The listed game of that id, or null.
    GameInformation *gameInformation(int id);

signals:
    void gamesListUpdated(QList<GameInformation> games);
    void playerId(int id);
    void loadLevel(QString level);
    void rumble(float intensity, int ms);
    void connected();
    void disconnected();
    void loginResponse(bool success);
    void createGameResponse(bool success, int gameId, bool owner);
    void joinGameResponse(bool success);
    void gameStarted();
    void gameStopped();
    void messageReceived(int senderId, QString message, bool finished);
    void countdown(int left);
    void showMainMenu();
    void extraRemoved(int x, int y, bool destroyed, Constants::ExtraType extra, int playerId);
    void extraRemoved(int x, int y, bool destroyed, Constants::ExtraType extra);
    void timeChanged(int left, int duration);
    void scoreChanged(int score);
    void hosting(bool hosting);

public slots:
    void keyPressed(QKeyEvent *event);
    void keyReleased(QKeyEvent *event);
    void processKeyPressed(int key, QString text);
    void processKeyPressed(int key);
    void processKeyReleased(int key);
    void login(QString nick);
    void login();
    void stopGame();
    void listGames();
    // The duration in seconds; the extras as a mask of Constants::ExtraType bits.
    void createGame(QString name, QString level, int rounds, int duration, int maxPlayers, int extras,
        Constants::Dimension dimension);
    virtual void createGameAutomatic() = 0;
    void joinGame(int game);
    void joinGame();
    void startGame(int game);
    void startGame();
    void stopGame(int game);
    void sendMessage(QString message, bool finishedTyping, int receiverId);
    void sendMessage(QString message, bool finishedTyping);
    void loginRequest(QString host, QString nick);
    void gameListRequest();
    void leaveGameRequest();
    void levelLoaded(QString path);
    void readData();
    void clientConnect();
    void clientDisconnect();
    virtual void processPacket(Packet *packet) = 0;
    void gameStateChanged();
    virtual void socketError(QAbstractSocket::SocketError error) = 0;

protected:
    // Forgets the joined game; the main client also lets its players go.
    virtual void clearGame() = 0;
    // Escape outside a chat line.
    virtual void leaveByEscape() = 0;
    // False while what the client handles is not the live server's game.
    virtual bool isSending() const;
    // The local player finished a chat line that was sent.
    virtual void messageSent();
    // The action bit of a key by the controller key map, 0 for none.
    static int actionBit(int key);
    void sendKeys();
    // A new game is listed while the claims allow one more.
    void processCreateGameResponse(Packet *packet, ServerClaims &claims);
    const char *className() const;

    int m_keys = 0;
    QTcpSocket *m_socket = nullptr;
    FrameReader m_reader;
    int m_playerId = -1;
    int m_gameId = -1;
    bool m_keysBlocked = true;
    QString m_hostName;
    QString m_nick;
    QList<GameInformation> m_games;
    bool m_connected = false;
    bool m_loginOnConnect = false;
    QString m_chatText;
    bool m_chatMode = false;
    quint16 m_port = DefaultPort;

private:
    void toggleChatLine();
    void typeInChatLine(int key, const QString &text);
    void pressActionKey(int key);
    void connectToServer();
    // A server that leaves the client waiting is given up like a lost connection.
    void responseTimedOut(const char *what);
    void connectTimedOut();
    void dropConnection();
    void watchFrames(bool completed);

    int m_responseTimeout = DefaultResponseTimeout;
    QTimer *m_connectTimer;
    QTimer *m_loginTimer;
    QTimer *m_frameTimer;
};

#endif
