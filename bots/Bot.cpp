/*
 * Runs a worker thread that sleeps on a condition until a round is played, then repeats think,
 * choose and execute under the state mutex with a pause between passes. Slots called from outside
 * feed it positions and change its state. This base class only picks the best-scored option and
 * emits its action as signals; subclasses supply the options.
 */
#include "bots/Bot.h"

#include "bots/BotAction.h"
#include "bots/BotMap.h"
#include "bots/BotOption.h"
#include "bots/BotWalkAction.h"

#include <QMutexLocker>
#include <QtDebug>

#include <cmath>

Bot::Bot(QObject *parent)
    : QThread(parent)
{
}

Bot::~Bot()
{
    // Inside a destructor virtual calls reach this class's versions, so a subclass that needs its
    // own afterStop() has to be stopped before it is destroyed.
    stop();
    qDeleteAll(options);
}

void Bot::setMap(BotMap *value)
{
    QMutexLocker lock(&stateMutex);
    map = value;
}

BotMap *Bot::createMap(int width, int height)
{
    return new BotMap(width, height);
}

void Bot::think()
{
    qDeleteAll(options);
    options.clear();
    // These pointers were taken from the options just deleted, so the list must be emptied along
    // with them.
    actions.clear();
}

void Bot::chooseActions()
{
    actions.clear();
    BotOption *best = nullptr;
    // The comparison is strict, so among equal scores the earliest option wins.
    for (BotOption *option : options)
        if (!best || option->getScore() > best->getScore())
            best = option;
    if (best)
        actions.append(best->getAction());
}

// The signals go out while run() holds the state mutex. A slot called directly in this thread must
// not take that mutex, as getCell() does, or it would block forever.
void Bot::executeActions()
{
    for (BotAction *action : actions) {
        switch (action->getType()) {
        case BotAction::Walk:
            emit walk(static_cast<BotWalkAction *>(action)->getKeys());
            break;
        case BotAction::Bomb:
            emit bomb();
            break;
        default:
            emit walk(0);
            break;
        }
    }
}

void Bot::reset()
{
}

void Bot::afterStop()
{
}

void Bot::stop()
{
    if (stopped)
        return;
    stopped = true;
    {
        std::lock_guard<std::mutex> waitLock(waitMutex);
        // Changed under the mutex that the waiting thread checks its condition with, so the
        // wake-up cannot be lost.
        state = StateStopped;
        {
            QMutexLocker stateLock(&stateMutex);
            quit = true;
        }
        waitCondition.notify_all();
    }
    // Called with the wait mutex released, because the thread needs it in isPlaying() to notice
    // that it should quit.
    wait();
    // The thread's last step releases the wait mutex; taking it here orders
    // everything the thread did before whatever the caller destroys next.
    { std::lock_guard<std::mutex> joined(waitMutex); }
    afterStop();
}

void Bot::setPlayerInfo(BotPlayerInfo *value)
{
    QMutexLocker lock(&stateMutex);
    playerInfo = value;
}

void Bot::setFuseTime(int value)
{
    QMutexLocker lock(&stateMutex);
    fuseTime = value;
}

qint8 Bot::keysTowardTarget() const
{
    // Compares the target cell's centre with the position: for column 5, x = 5.2 gives right
    // because 5 > 4.7, x = 5.8 gives left, and exactly 5.5 gives no horizontal key.
    qint8 keys = 0;
    const float column = static_cast<float>(targetX);
    const float row = static_cast<float>(targetY);
    if (column > x - 0.5f)
        keys |= Constants::KeyRight;
    else if (column < x - 0.5f)
        keys |= Constants::KeyLeft;
    if (row > y - 0.5f)
        keys |= Constants::KeyDown;
    else if (row < y - 0.5f)
        keys |= Constants::KeyUp;
    return keys;
}

int Bot::getState() const
{
    std::lock_guard<std::mutex> lock(waitMutex);
    return state;
}

int Bot::getPlayerId() const
{
    QMutexLocker lock(&stateMutex);
    return playerId;
}

QPoint Bot::getCell() const
{
    QMutexLocker lock(&stateMutex);
    return QPoint(cellX, cellY);
}

void Bot::updatePlayerPosition(int id, float newX, float newY, float)
{
    QMutexLocker lock(&stateMutex);
    // Positions of other players arrive here too and are ignored.
    if (id != playerId)
        return;
    x = newX;
    y = newY;
    cellX = static_cast<int>(std::floor(newX));
    cellY = static_cast<int>(std::floor(newY));
    positionKnown = true;
}

void Bot::updatePlayerId(int id)
{
    QMutexLocker lock(&stateMutex);
    playerId = id;
}

void Bot::wakeUp()
{
    std::lock_guard<std::mutex> waitLock(waitMutex);
    {
        QMutexLocker stateLock(&stateMutex);
        reset();
    }
    // Once stopping has begun the bot must not return to playing.
    if (quit)
        return;
    state = StatePlaying;
    waitCondition.notify_all();
}

void Bot::idle()
{
    setState(StateIdle);
}

void Bot::die()
{
    setState(StateStopped);
}

void Bot::extraShake(int)
{
}

void Bot::markHazardousTemporary(int, int, int, int)
{
}

void Bot::markHazardousTemporary(int x, int y, int ms)
{
    markHazardousTemporary(x, y, ms, 0);
}

void Bot::bombKicked(int, int, Constants::Direction, int)
{
}

void Bot::setState(int value)
{
    std::lock_guard<std::mutex> lock(waitMutex);
    if (quit)
        return;
    state = value;
    waitCondition.notify_all();
}

bool Bot::isPlaying() const
{
    std::lock_guard<std::mutex> lock(waitMutex);
    return state == StatePlaying && !quit;
}

void Bot::run()
{
    qDebug("Bot::run(): waiting to wake up");
    forever {
        {
            std::unique_lock<std::mutex> lock(waitMutex);
            waitCondition.wait(lock, [this] { return quit || state == StatePlaying; });
            if (quit)
                return;
        }
        qDebug("Bot::run(): woken up");
        while (isPlaying()) {
            {
                // Held for the whole pass, so the setters and getCell() wait until thinking is
                // done. No pass runs until a position has arrived in this round.
                QMutexLocker lock(&stateMutex);
                if (positionKnown) {
                    think();
                    chooseActions();
                    executeActions();
                }
            }
            emit sync();
            QThread::msleep(100);
        }
        QMutexLocker lock(&stateMutex);
        positionKnown = false;
    }
}
