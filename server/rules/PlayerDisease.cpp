/*
 * Keeps the type and player of one disease, ends it after a fixed time, and offers static helpers
 * that work out its effect on keys, bombs and flames. Set the player before the disease can end,
 * because listeners to stopped() read it from the object.
 */
#include "server/rules/PlayerDisease.h"

#include "server/common/Constants.h"

#include <QTimer>

PlayerDisease::PlayerDisease(QObject *parent) : QObject(parent)
{
}

void PlayerDisease::setType(int value)
{
    type = value;
}

int PlayerDisease::getType() const
{
    return type;
}

void PlayerDisease::setPlayer(int value)
{
    player = value;
}

int PlayerDisease::getPlayer() const
{
    return player;
}

void PlayerDisease::start()
{
    // With this object as context, the pending call is dropped if the disease is destroyed first.
    QTimer::singleShot(duration, this, &PlayerDisease::abort);
}

qint8 PlayerDisease::autoBomb(qint8 keys)
{
    return qint8(keys | Constants::KeyBomb);
}

qint8 PlayerDisease::invertKeys(qint8 keys)
{
    // Each direction is tested on the original keys and written to a separate result, so swaps
    // cannot undo each other: up and left become down and right. Bits other than bomb and
    // directions are dropped.
    qint8 result = qint8(keys & Constants::KeyBomb);
    if (keys & Constants::KeyUp)
        result |= Constants::KeyDown;
    if (keys & Constants::KeyDown)
        result |= Constants::KeyUp;
    if (keys & Constants::KeyLeft)
        result |= Constants::KeyRight;
    if (keys & Constants::KeyRight)
        result |= Constants::KeyLeft;
    return result;
}

// A disease can be ended by its own time, a state change of the game and a
// new infection, all in one event-loop pass: only the first end counts.
void PlayerDisease::abort()
{
    if (aborted)
        return;
    aborted = true;
    emit stopped();
    deleteLater();
}

int PlayerDisease::bombsUnder(int diseaseType, int bombs)
{
    switch (diseaseType) {
    case Constants::SkullMinimum:
        return 1;
    case Constants::SkullMaximum:
        return 10;
    case Constants::SkullNoBombs:
        return 0;
    default:
        return bombs;
    }
}

int PlayerDisease::flameRangeUnder(int diseaseType, int flameRange)
{
    // The no-bombs type has no case here, so it leaves the flame range unchanged.
    switch (diseaseType) {
    case Constants::SkullMinimum:
        return 1;
    case Constants::SkullMaximum:
        return 10;
    default:
        return flameRange;
    }
}
