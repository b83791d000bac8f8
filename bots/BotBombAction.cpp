/*
 * Fixes the type as Bomb, so executing it emits bomb().
 */
#include "bots/BotBombAction.h"

BotBombAction::BotBombAction()
    : BotAction(Bomb)
{
}
