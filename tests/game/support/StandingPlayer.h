#pragma once

#include "server/protocol/FrameReader.h"

#include <QString>
#include <QTcpSocket>

#include <functional>
#include <memory>

class Packet;

// A second player over a raw connection to the hosted server: it logs in,
// joins, reports its level loaded and then never presses a key. The round
// runs, and only the test's own player moves, lays bombs or draws from the
// server's random numbers.
class StandingPlayer
{
public:
    explicit StandingPlayer(quint16 port);
    ~StandingPlayer();

    // Each waits for its answer; false when it does not come. A player who
    // logs in before another takes the lower id and the earlier start place.
    bool login(const QString &nick);
    bool join(int gameId);

private:
    void send(Packet &&packet);
    // The answer of the type that passes the test; it is deleted at the next wait.
    Packet *waitFor(int type, const std::function<bool(Packet *)> &test);

    QTcpSocket m_socket;
    FrameReader m_reader;
    std::unique_ptr<Packet> m_answer;
    int m_id = -1;
};
