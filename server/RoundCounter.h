#ifndef FUSELING_ROUNDCOUNTER_H
#define FUSELING_ROUNDCOUNTER_H

// Rounds played of the current match against the rounds asked for.
class RoundCounter
{
public:
    void next();
    void reset();
    bool isFinished() const;

    int getPlayed() const;
    int getTarget() const;
    void setTarget(int value);

private:
    int played = 0;
    int target = 0;
};

#endif
