/*
 * Captures Qt log messages in one list shared by the whole file, since Qt's handler is a plain
 * function with no object to hold state. Constructing a DebugLines empties the list and installs
 * collect(); destroying it puts the earlier handler back. The queries work on a copy taken under
 * the mutex, so only one instance may live at a time.
 */
#include "DebugLines.h"

#include <QMutexLocker>

namespace {

QMutex mutex;
// Never destroyed: a thread that outlives the test may still write a line.
QStringList &collected = *new QStringList;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&mutex);
        collected.append(message);
    }
    // The lock is already released here, so slow output does not hold up other threads. Debug
    // lines are kept but not forwarded.
    if (previous && type != QtDebugMsg)
        previous(type, context, message);
}

}

DebugLines::DebugLines()
{
    QMutexLocker lock(&mutex);
    collected.clear();
    previous = qInstallMessageHandler(collect);
}

DebugLines::~DebugLines()
{
    qInstallMessageHandler(previous);
}

QStringList DebugLines::lines() const
{
    QMutexLocker lock(&mutex);
    return collected;
}

bool DebugLines::contains(const QString &line) const
{
    return lines().contains(line);
}

QStringList DebugLines::starting(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : lines())
        if (line.startsWith(prefix))
            found.append(line);
    return found;
}
