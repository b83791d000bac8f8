/*
 * Builds a Walk action whose keys stay 0 until set.
 */
#include "bots/BotWalkAction.h"

BotWalkAction::BotWalkAction()
    : BotAction(Walk)
{
}

qint8 BotWalkAction::getKeys() const
{
    return keys;
}

void BotWalkAction::setKeys(qint8 value)
{
    keys = value;
}
