#ifndef FUSELING_GAMETIMINGS_H
#define FUSELING_GAMETIMINGS_H

// The fixed delays of the lobby and of a game's round cycle, in
// milliseconds. A host uses the defaults; tests shorten them so a whole
// match runs in moments.
class GameTimings
{
public:
    // A connection that has not logged in by then is closed, so that idle
    // peers cannot hold every player id.
    int loginTimeout = 10000;
    int countdownInterval = 1000;
    int timeInterval = 1000;
    int synchronizeRetry = 100;
    int finishDelay = 1500;
    int nextRoundDelay = 7000;
};

#endif
