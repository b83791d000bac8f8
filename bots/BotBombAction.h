#ifndef FUSELING_BOTBOMBACTION_H
#define FUSELING_BOTBOMBACTION_H

#include "bots/BotAction.h"

// Lay a bomb where the player stands.
class BotBombAction : public BotAction
{
public:
    BotBombAction();
};

#endif
