/*
 * Routes Qt's process-wide message handler into the object that is alive. The static handler finds
 * that object through the active pointer, and the queries copy lines out under the object's own
 * mutex. Captures must not overlap, since there is one pointer and the destructor sets it to null.
 */
#include "tests/common/MessageCapture.h"

#include <QMutexLocker>

namespace {

// Guards the active capture: a thread may log while a test ends.
QMutex activeMutex;
MessageCapture *active = nullptr;

}

MessageCapture::MessageCapture()
{
    QMutexLocker lock(&activeMutex);
    active = this;
    m_previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    // Waits for a handler call in progress, so no thread is still appending when the members are
    // destroyed.
    QMutexLocker lock(&activeMutex);
    qInstallMessageHandler(m_previous);
    active = nullptr;
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&activeMutex);
    // A thread may enter the handler just as the capture ends and get the lock only afterwards.
    if (!active)
        return;
    QMutexLocker lines(&active->m_mutex);
    active->m_lines.append({type, message});
}

QStringList MessageCapture::select(bool debug, bool other) const
{
    QMutexLocker lock(&m_mutex);
    QStringList selected;
    for (const Line &line : m_lines) {
        // Every type but debug follows the second flag, so warnings() returns info and critical
        // lines too.
        if (line.type == QtDebugMsg ? debug : other)
            selected.append(line.text);
    }
    return selected;
}

QStringList MessageCapture::lines() const
{
    return select(true, true);
}

QStringList MessageCapture::warnings() const
{
    return select(false, true);
}

QStringList MessageCapture::debugLines() const
{
    return select(true, false);
}

bool MessageCapture::contains(const QString &text) const
{
    for (const QString &line : lines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

bool MessageCapture::hasLine(const QString &line) const
{
    return lines().contains(line);
}

QStringList MessageCapture::starting(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : lines()) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}
