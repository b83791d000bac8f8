#ifndef FUSELING_BOTPLAYERINFO_H
#define FUSELING_BOTPLAYERINFO_H

#include "server/world/PlayerInfo.h"

// A player as a computer player tracks it: the extras it has picked up.
class BotPlayerInfo : public PlayerInfo
{
    Q_OBJECT

public:
    BotPlayerInfo();

    void incBombs();
    void incFlames();
    void incSpeedups();
    void setKick(bool value);
    bool hasKick() const;
    void resetExtras();

    // The counters as the player's disease changes them.
    int getBombs() const;
    int getFlames() const;
    int getSpeedups() const;
    int getDiseaseType() const;

private:
    int bombs = 1;
    int flames = 2;
    int speedups = 0;
    bool kick = false;
};

#endif
