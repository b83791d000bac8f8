/*
 * Stores the type code by which Bot::executeActions() chooses the signal to emit.
 */
#include "bots/BotAction.h"

BotAction::BotAction(int type)
    : type(type)
{
}

BotAction::~BotAction() = default;

int BotAction::getType() const
{
    return type;
}
