/*
 * Guards one list with a mutex, so set and get may run on different threads.
 */
#include "server/world/SkullList.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct SharedList
{
    QMutex mutex;
    QList<int> skullTypes;
};

SharedList &shared()
{
    static SharedList instance;
    return instance;
}

}

void SkullList::set(const QList<int> &skullTypes)
{
    SharedList &s = shared();
    QMutexLocker lock(&s.mutex);
    s.skullTypes = skullTypes;
}

QList<int> SkullList::get()
{
    SharedList &s = shared();
    QMutexLocker lock(&s.mutex);
    // Copied while the lock is held, so a later set cannot alter it.
    return s.skullTypes;
}
