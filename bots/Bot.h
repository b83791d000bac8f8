#ifndef FUSELING_BOT_H
#define FUSELING_BOT_H

#include "server/common/Constants.h"

#include <QList>
#include <QMutex>
#include <QPoint>
#include <QThread>

#include <condition_variable>
#include <mutex>

class BotAction;
class BotMap;
class BotOption;
class BotPlayerInfo;

// The thinking side of a computer player. The object lives in the GUI thread
// (its slots run there); run() thinks every 100 ms while a round is played.
// Locks are taken in the order wait mutex, state mutex, client mutex, map mutex.
class Bot : public QThread
{
    Q_OBJECT

public:
    enum State { StateIdle = 0, StatePlaying = 1, StateStopped = 2 };

    explicit Bot(QObject *parent = nullptr);
    ~Bot() override;

    virtual void setMap(BotMap *value);
    virtual BotMap *createMap(int width, int height);
    virtual void think();
    virtual void chooseActions();
    virtual void executeActions();
    virtual void reset();
    virtual void afterStop();
    // Stops and joins the thread; later calls do nothing.
    virtual void stop();

    void setPlayerInfo(BotPlayerInfo *value);
    void setFuseTime(int value);
    qint8 keysTowardTarget() const;

    int getState() const;
    int getPlayerId() const;
    QPoint getCell() const;

signals:
    void bomb();
    void walk(qint8 keysPressed);
    void sync();

public slots:
    virtual void updatePlayerPosition(int id, float x, float y, float angle);
    void updatePlayerId(int id);
    virtual void wakeUp();
    virtual void idle();
    virtual void die();
    virtual void extraShake(int uniqueId);
    virtual void markHazardousTemporary(int x, int y, int ms, int fieldCount);
    void markHazardousTemporary(int x, int y, int ms);
    virtual void bombKicked(int startX, int startY, Constants::Direction direction, int flames);

protected:
    void run() override;

    void setState(int value);
    bool isPlaying() const;

    // Guarded by the state mutex while the thread runs.
    BotMap *map = nullptr;
    BotPlayerInfo *playerInfo = nullptr;
    QList<BotOption *> options;
    QList<BotAction *> actions;
    float x = 0.0f;
    float y = 0.0f;
    int cellX = 0;
    int cellY = 0;
    int playerId = -1;
    int targetX = 0;
    int targetY = 0;
    bool positionKnown = false;
    int fuseTime = 0;

    // The standard wait condition releases its mutex where ThreadSanitizer sees it.
    mutable std::mutex waitMutex;
    mutable QMutex stateMutex;

private:
    std::condition_variable waitCondition;
    // Guarded by the wait mutex.
    int state = StateStopped;
    bool quit = false;
    bool stopped = false;
};

#endif
