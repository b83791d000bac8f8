#ifndef FUSELING_BOTOPTION_H
#define FUSELING_BOTOPTION_H

class BotAction;

// One scored proposal of a think; it owns its action.
class BotOption
{
public:
    explicit BotOption(BotAction *action, int score = 0);
    ~BotOption();

    BotOption(const BotOption &) = delete;
    BotOption &operator=(const BotOption &) = delete;

    BotAction *getAction() const;
    int getScore() const;
    void setScore(int value);

private:
    BotAction *action;
    int score;
};

#endif
