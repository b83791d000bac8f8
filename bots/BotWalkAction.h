/*
 * Carries the direction keys of a walk in one qint8, 0 until setKeys runs.
 */
#ifndef FUSELING_BOTWALKACTION_H
#define FUSELING_BOTWALKACTION_H

#include "bots/BotAction.h"

#include <QtGlobal>

// Hold the given direction keys.
class BotWalkAction : public BotAction
{
public:
    BotWalkAction();

    qint8 getKeys() const;
    void setKeys(qint8 value);

private:
    qint8 keys = 0;
};

#endif
