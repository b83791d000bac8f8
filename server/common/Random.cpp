/*
 * Hands out pseudo-random numbers from one generator shared by the whole program. Each public
 * function takes the same mutex before touching it, so threads draw in turn and a seed applies to
 * all of them.
 */
#include "server/common/Random.h"

#include <QDateTime>
#include <QTime>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace {

struct SharedGenerator
{
    QMutex mutex;
    QRandomGenerator generator{static_cast<quint32>(QDateTime::currentMSecsSinceEpoch())};
    bool fixed = false;
};

SharedGenerator &shared()
{
    static SharedGenerator instance;
    return instance;
}

}

// A fixed seed does not stop this call: only seedFromTime looks at the flag.
void Random::seed(quint32 value)
{
    SharedGenerator &s = shared();
    QMutexLocker lock(&s.mutex);
    s.generator.seed(value);
}

void Random::fixSeed(quint32 value)
{
    SharedGenerator &s = shared();
    QMutexLocker lock(&s.mutex);
    s.generator.seed(value);
    s.fixed = true;
}

void Random::seedFromTime()
{
    SharedGenerator &s = shared();
    QMutexLocker lock(&s.mutex);
    if (!s.fixed)
        s.generator.seed(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
}

int Random::next()
{
    SharedGenerator &s = shared();
    QMutexLocker lock(&s.mutex);
    // The mask clears the top bit, so the cast cannot give a negative number.
    return static_cast<int>(s.generator.generate() & Max);
}

int Random::bounded(int bound)
{
    if (bound <= 0)
        return 0;
    SharedGenerator &s = shared();
    QMutexLocker lock(&s.mutex);
    return static_cast<int>(s.generator.bounded(static_cast<quint32>(bound)));
}
