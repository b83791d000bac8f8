/*
 * Declares an action that its Idle type alone sets apart.
 */
#ifndef FUSELING_BOTIDLEACTION_H
#define FUSELING_BOTIDLEACTION_H

#include "bots/BotAction.h"

// Release every key.
class BotIdleAction : public BotAction
{
public:
    BotIdleAction();
};

#endif
