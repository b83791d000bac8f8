#ifndef FUSELING_RANDOM_H
#define FUSELING_RANDOM_H

#include <QtGlobal>

// The one source of randomness of the program. It is seeded from the clock
// on first use; tests seed it to reproduce a field or a choice.
class Random
{
public:
    static constexpr int Max = 0x7fffffff;

    static void seed(quint32 value);
    // Seeds for good: later seeds from the clock leave the sequence alone,
    // so that a seeded run draws the same numbers again.
    static void fixSeed(quint32 value);
    // Seeds from the milliseconds of the time of day, unless a seed is fixed.
    static void seedFromTime();

    // A number in 0..Max, like the classic rand().
    static int next();
    // A number in 0..bound-1; 0 when bound is not positive.
    static int bounded(int bound);
};

#endif
