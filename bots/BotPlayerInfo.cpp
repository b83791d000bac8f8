#include "bots/BotPlayerInfo.h"

#include "server/common/Constants.h"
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
    return disease ? disease->getType() : -1;
}

int BotPlayerInfo::getBombs() const
{
    switch (getDiseaseType()) {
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

int BotPlayerInfo::getFlames() const
{
    switch (getDiseaseType()) {
    case Constants::SkullMinimum:
        return 1;
    case Constants::SkullMaximum:
        return 10;
    default:
        return flames;
    }
}

int BotPlayerInfo::getSpeedups() const
{
    return speedups;
}
