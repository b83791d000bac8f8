/*
 * Declares the per-connection record that the server creates on accept and deletes on disconnect.
 * Identity and login state last as long as the connection, while the round values are put back by
 * reset(). Stored abilities and their effective counterparts are separate: code that applies a
 * rule to a possibly diseased player needs the effective ones.
 */
#ifndef FUSELING_PLAYER_H
#define FUSELING_PLAYER_H

#include "server/common/PlayerStats.h"
#include "server/rules/PlayerDisease.h"
#include "server/rules/PlayerRotation.h"

#include <QPointer>
#include <QString>

// The server's record of one connection: identity, what the player may do
// in a round, where it stands and its statistics.
class Player
{
public:
    explicit Player(qint8 id);
    ~Player();

    // Copying is ruled out because the destructor deletes the statistics and the disease; two
    // copies would delete them twice.
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    qint8 getId() const;
    bool isLoggedIn() const;
    void setLoggedIn(bool value);
    QString getNick() const;
    void setNick(const QString &value);
    bool isBot() const;
    void setBot(bool value);
    int getColor() const;
    void setColor(int value);
    bool isSynchronized() const;
    void setSynchronized(bool value);

    float getX() const;
    float getY() const;
    void setPosition(float x, float y);

    int getBombs() const;
    void setBombs(int value);
    int getFlameRange() const;
    void setFlameRange(int value);
    float getSpeed() const;
    void setSpeed(float value);
    int getBombsPlaced() const;
    void setBombsPlaced(int value);
    bool isBombRequested() const;
    void setBombRequested(bool value);
    bool isDead() const;
    void setDead(bool value);
    bool canKick() const;
    void setCanKick(bool value);
    int getSkipCounter() const;
    void setSkipCounter(int value);

    int getKeys() const;
    int getPreviousKeys() const;
    void setKeys(int value);

    // Hands out the member itself, so the caller's changes stay in the player.
    PlayerRotation &getRotation();

    bool hasDisease() const;
    PlayerDisease *getDisease() const;
    void setDisease(PlayerDisease *value);

    float getEffectiveSpeed() const;
    int getEffectiveBombs() const;
    int getEffectiveFlameRange() const;
    bool isInvulnerable() const;

    void reset();

    // Both references point into objects owned by the player and end with it.
    const PlayerStats &getRoundStats() const;
    const PlayerStats &getTotalStats() const;
    void addWin();
    void addKill();
    void addDeath();
    void addExtra();
    void addSeconds(int seconds);
    void clearStats();
    void clearTotalStats();

private:
    // The type of the current disease, or -1 for none.
    int diseaseType() const;

    qint8 id;
    bool loggedIn = false;
    float x = 0.5f;
    float y = 0.5f;
    QString nick;
    int bombs = 1;
    int flameRange = 2;
    float speed = 1.0f;
    int keys = 0;
    // The keys before the latest setKeys() call.
    int previousKeys = 0;
    int bombsPlaced = 0;
    bool bombRequested = false;
    PlayerRotation rotation;
    bool dead = false;
    bool kick = false;
    int skipCounter = 0;
    // Created in the constructor and never replaced, so the getters dereference them without a
    // check.
    PlayerStats *roundStats;
    PlayerStats *totalStats;
    int color = 1;
    bool synchronized = false;
    bool bot = false;
    // Becomes null by itself when the disease object is destroyed.
    QPointer<PlayerDisease> disease;
};

#endif
