#ifndef FUSELING_BOTACTION_H
#define FUSELING_BOTACTION_H

// What a computer player does after one think.
class BotAction
{
public:
    enum Type { Idle = 0, Walk = 1, Bomb = 2 };

    explicit BotAction(int type);
    virtual ~BotAction();

    BotAction(const BotAction &) = delete;
    BotAction &operator=(const BotAction &) = delete;

    int getType() const;

private:
    int type;
};

#endif
