/*
 * Holds the state of one player as plain values, with a few rules on top. A disease never changes
 * the stored bombs, flame range or speed; the getEffective methods work out the altered figure
 * when asked, so the stored one is back in force once the disease is gone. Each scoring event is
 * counted in two statistics at once. reset() restores the starting values of a round and leaves
 * identity, position, synchronization and statistics alone.
 */
#include "server/Player.h"

#include "server/common/Constants.h"

Player::Player(qint8 playerId)
    : id(playerId), roundStats(new PlayerStats), totalStats(new PlayerStats)
{
}

// The player owns its disease and both statistics. A disease already destroyed elsewhere reads as
// null through the QPointer, and deleting null does nothing.
Player::~Player()
{
    delete disease.data();
    delete roundStats;
    delete totalStats;
}

qint8 Player::getId() const
{
    return id;
}

bool Player::isLoggedIn() const
{
    return loggedIn;
}

void Player::setLoggedIn(bool value)
{
    loggedIn = value;
}

QString Player::getNick() const
{
    return nick;
}

void Player::setNick(const QString &value)
{
    nick = value;
}

bool Player::isBot() const
{
    return bot;
}

void Player::setBot(bool value)
{
    bot = value;
}

int Player::getColor() const
{
    return color;
}

void Player::setColor(int value)
{
    color = value;
}

bool Player::isSynchronized() const
{
    return synchronized;
}

void Player::setSynchronized(bool value)
{
    synchronized = value;
}

float Player::getX() const
{
    return x;
}

float Player::getY() const
{
    return y;
}

void Player::setPosition(float newX, float newY)
{
    x = newX;
    y = newY;
}

int Player::getBombs() const
{
    return bombs;
}

void Player::setBombs(int value)
{
    bombs = value;
}

int Player::getFlameRange() const
{
    return flameRange;
}

void Player::setFlameRange(int value)
{
    flameRange = value;
}

float Player::getSpeed() const
{
    return speed;
}

void Player::setSpeed(float value)
{
    speed = value;
}

int Player::getBombsPlaced() const
{
    return bombsPlaced;
}

void Player::setBombsPlaced(int value)
{
    bombsPlaced = value;
}

bool Player::isBombRequested() const
{
    return bombRequested;
}

void Player::setBombRequested(bool value)
{
    bombRequested = value;
}

bool Player::isDead() const
{
    return dead;
}

void Player::setDead(bool value)
{
    dead = value;
}

bool Player::canKick() const
{
    return kick;
}

void Player::setCanKick(bool value)
{
    kick = value;
}

int Player::getSkipCounter() const
{
    return skipCounter;
}

void Player::setSkipCounter(int value)
{
    skipCounter = value;
}

int Player::getKeys() const
{
    return keys;
}

int Player::getPreviousKeys() const
{
    return previousKeys;
}

// Shifts the current keys into previousKeys, so a caller can tell a fresh press from a held key.
// Setting the same value twice makes both equal.
void Player::setKeys(int value)
{
    previousKeys = keys;
    keys = value;
}

PlayerRotation &Player::getRotation()
{
    return rotation;
}

bool Player::hasDisease() const
{
    return !disease.isNull();
}

PlayerDisease *Player::getDisease() const
{
    return disease.data();
}

// An earlier disease is aborted before the new pointer is stored, so whatever the abort does, the
// new value stands. Passing null just ends the current disease.
void Player::setDisease(PlayerDisease *value)
{
    if (disease)
        disease->abort();
    disease = value;
}

// Gives -1 when there is no disease, which the callers pass on like a type of its own.
int Player::diseaseType() const
{
    return disease ? disease->getType() : -1;
}

float Player::getEffectiveSpeed() const
{
    switch (diseaseType()) {
    case Constants::SkullSlow:
        return 0.5f;
    case Constants::SkullFast:
        return 2.5f;
    default:
        return speed;
    }
}

int Player::getEffectiveBombs() const
{
    return PlayerDisease::bombsUnder(diseaseType(), bombs);
}

int Player::getEffectiveFlameRange() const
{
    return PlayerDisease::flameRangeUnder(diseaseType(), flameRange);
}

bool Player::isInvulnerable() const
{
    return diseaseType() == Constants::SkullInvulnerable;
}

// These values repeat the member initializers in the header, so change both together. Deleting the
// disease also clears the QPointer, so hasDisease() is false afterwards.
void Player::reset()
{
    speed = 1.0f;
    bombsPlaced = 0;
    bombs = 1;
    flameRange = 2;
    dead = false;
    kick = false;
    rotation.reset();
    delete disease.data();
    keys = 0;
    previousKeys = 0;
    skipCounter = 0;
    bombRequested = false;
}

const PlayerStats &Player::getRoundStats() const
{
    return *roundStats;
}

const PlayerStats &Player::getTotalStats() const
{
    return *totalStats;
}

void Player::addWin()
{
    roundStats->incrementWins();
    totalStats->incrementWins();
}

void Player::addKill()
{
    roundStats->incrementKills();
    totalStats->incrementKills();
}

void Player::addDeath()
{
    roundStats->incrementDeaths();
    totalStats->incrementDeaths();
}

void Player::addExtra()
{
    roundStats->incrementExtras();
    totalStats->incrementExtras();
}

void Player::addSeconds(int seconds)
{
    roundStats->addSurvivalSeconds(seconds);
    totalStats->addSurvivalSeconds(seconds);
}

// Clears both records, whereas clearTotalStats() keeps the round figures.
void Player::clearStats()
{
    roundStats->clear();
    totalStats->clear();
}

void Player::clearTotalStats()
{
    totalStats->clear();
}
