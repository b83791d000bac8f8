/*
 * Hands the Idle type to BotAction and adds nothing else.
 */
#include "bots/BotIdleAction.h"

BotIdleAction::BotIdleAction()
    : BotAction(Idle)
{
}
