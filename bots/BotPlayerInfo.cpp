/*
 * Counts the extras a player has picked up and reports bombs and flames through PlayerDisease, so
 * a disease changes the reported number while the stored counter stays as it was.
 */
#include "bots/BotPlayerInfo.h"

#include "server/rules/PlayerDisease.h"

BotPlayerInfo::BotPlayerInfo() = default;

void BotPlayerInfo::incBombs()
{
    ++bombs;
}

void BotPlayerInfo::incFlames()
{
    ++flames;
}

void BotPlayerInfo::incSpeedups()
{
    ++speedups;
}

void BotPlayerInfo::setKick(bool value)
{
    kick = value;
}

bool BotPlayerInfo::hasKick() const
{
    return kick;
}

void BotPlayerInfo::resetExtras()
{
    bombs = 1;
    flames = 2;
    speedups = 0;
    kick = false;
}

int BotPlayerInfo::getDiseaseType() const
{
    const PlayerDisease *disease = getDisease();
    // Without a disease the type is -1, and bombsUnder and flameRangeUnder receive that value.
    return disease ? disease->getType() : -1;
}

int BotPlayerInfo::getBombs() const
{
    return PlayerDisease::bombsUnder(getDiseaseType(), bombs);
}

int BotPlayerInfo::getFlames() const
{
    return PlayerDisease::flameRangeUnder(getDiseaseType(), flames);
}

int BotPlayerInfo::getSpeedups() const
{
    return speedups;
}
