/*
 * Pairs an action with a score that can change later; the action is deleted with its option.
 */
#include "bots/BotOption.h"

#include "bots/BotAction.h"

BotOption::BotOption(BotAction *action, int score)
    : action(action)
    , score(score)
{
}

BotOption::~BotOption()
{
    delete action;
}

BotAction *BotOption::getAction() const
{
    return action;
}

int BotOption::getScore() const
{
    return score;
}

void BotOption::setScore(int value)
{
    score = value;
}
