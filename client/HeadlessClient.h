#ifndef FUSELING_HEADLESSCLIENT_H
#define FUSELING_HEADLESSCLIENT_H

#include "client/NetworkClient.h"
#include "client/ServerClaims.h"

#include <QSet>

// The client of one extra local player: its own connection, login and
// player id in the main client's game, with no view, sounds or map. It only
// sends that player's keys and reports itself ready, since it loads nothing.
class HeadlessClient : public NetworkClient
{
    Q_OBJECT

public:
    HeadlessClient();

signals:
    void socketError();

public slots:
    void createGameAutomatic() override;
    void processPacket(Packet *packet) override;
    void socketError(QAbstractSocket::SocketError error) override;

protected:
    void clearGame() override;
    void leaveByEscape() override;

private:
    void dispatch(Packet *packet);
    void processGameEvent(Packet *packet);
    void processJoinGameResponse(Packet *packet);
    void processLeaveGameResponse(Packet *packet);
    void processLoginResponse(Packet *packet);
    void processMessage(Packet *packet);
    void processPlayerKilled(Packet *packet);
    void processStartGameResponse(Packet *packet);
    void processStopGameResponse(Packet *packet);
    void reportReady();

    ServerClaims m_claims;
    // The players of the joined game, as far as the claims admit them.
    QSet<int> m_players;
};

#endif
