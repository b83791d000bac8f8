#ifndef FUSELING_EXTRASHAKEPACKETHANDLER_H
#define FUSELING_EXTRASHAKEPACKETHANDLER_H

#include <QObject>

class Game;
class QTimer;

// Now and then lets a stone that hides an extra shake on every client.
class ExtraShakePacketHandler : public QObject
{
    Q_OBJECT

public:
    static constexpr int Interval = 250;

    explicit ExtraShakePacketHandler(QObject *parent = nullptr);

    void setGame(Game *game);
    void setActive(bool active);

public slots:
    void check();

private:
    QTimer *timer;
    Game *game = nullptr;
};

#endif
