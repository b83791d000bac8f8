#ifndef FUSELING_TESTS_THINKFIXTURE_H
#define FUSELING_TESTS_THINKFIXTURE_H

#include "FieldFixture.h"

#include "bots/BotPlayerInfo.h"
#include "bots/ProtoBot.h"

#include <QMap>
#include <QMutex>
#include <QStringList>

#include <memory>

// One computer player (id 0) on an ASCII field, thinking on the test's thread.
class ThinkFixture
{
public:
    explicit ThinkFixture(const QStringList &rows);
    ~ThinkFixture();

    // Puts the bot at the centre of a cell (or at the exact position).
    void place(int x, int y);
    void placeAt(float x, float y);
    BotPlayerInfo *addPlayer(int x, int y, float dx = 0.0f, float dy = 0.0f, qint8 directions = 0);
    void infect(BotPlayerInfo *player, int skull);
    BotPlayerInfo *own();

    // One think with its choice; returns the chosen action type (-1 for none).
    int think();
    qint8 walkKeys() const;

    ProtoBot bot;
    FieldFixture field;

private:
    QMap<int, BotPlayerInfo *> players;
    QMutex mutex;
    int nextId = 1;
};

#endif
