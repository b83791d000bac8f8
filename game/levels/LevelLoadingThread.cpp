/*
 * Loads one level in the background while a shared registry keeps loaders from overlapping. The
 * constructor aborts the registered loaders and joins them; run waits its turn, borrows the GL
 * context from the GUI thread, loads and initializes the level, returns the context and only then
 * announces the outcome. The borrowing is a handshake over two flags under a mutex: one says the
 * context is wanted, the other that it has been lent.
 */
#include "game/levels/LevelLoadingThread.h"

#include "engine/render/MainDrawable.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SharedGLWidget.h"
#include "game/levels/Level.h"
#include "game/levels/LevelFactory.h"

#include <QCoreApplication>
#include <QList>
#include <QOpenGLContext>
#include <QPointer>
#include <QReadWriteLock>

namespace {
QReadWriteLock registryLock;
QList<LevelLoadingThread *> &registry()
{
    static QList<LevelLoadingThread *> loaders;
    return loaders;
}
const int PollMs = 100;
const int ContextPollMs = 5;
} // namespace

LevelLoadingThread::LevelLoadingThread(const QString &path)
    : m_path(path)
    , m_level(nullptr)
    , m_aborted(false)
    , m_wantsContext(false)
    , m_hasContext(false)
{
    // Held for the whole registration, so a registered loader cannot leave the list while it is
    // being aborted. abort must not take this lock itself.
    QWriteLocker lock(&registryLock);
    for (LevelLoadingThread *older : registry())
        older->abort();
    registry().append(this);
    m_level = LevelFactory::createForPath(path);
}

LevelLoadingThread::~LevelLoadingThread()
{
    {
        QWriteLocker lock(&registryLock);
        registry().removeAll(this);
    }
    abort();
    // run works on m_level, so the thread has to end before the level is deleted.
    wait();
    delete m_level;
}

Level *LevelLoadingThread::takeLevel()
{
    Level *level = m_level;
    m_level = nullptr;
    return level;
}

void LevelLoadingThread::abort()
{
    // A loader without a level (the dummy) is aborted too, or it would wait for ever.
    m_aborted = true;
    if (m_level)
        m_level->abort();
}

int LevelLoadingThread::loaderCount()
{
    QReadLocker lock(&registryLock);
    return registry().count();
}

bool LevelLoadingThread::waitForOlderLoaders()
{
    // The count includes this loader, so 2 means another is still registered. A loader leaves the
    // list in its destructor, not when run returns.
    while (loaderCount() >= 2) {
        if (m_aborted)
            return false;
        msleep(PollMs);
    }
    return !m_aborted;
}

void LevelLoadingThread::run()
{
    if (!waitForOlderLoaders())
        return;
    emit started(m_path);
    // Loading goes on without a context if none can be had; the result only decides whether there
    // is one to return.
    const bool context = borrowContext();
    if (m_level && !m_aborted) {
        m_level->load();
        if (!m_level->isAborted() && !m_level->isUnreadable())
            m_level->initialize();
    }
    if (context)
        returnContext();
    // The level is asked as well because it can be aborted directly, without going through the
    // loader. An aborted load announces nothing further, and a loader without a level reports
    // finished.
    if (m_aborted || (m_level && m_level->isAborted()))
        return;
    if (m_level && m_level->isUnreadable())
        emit unreadable(m_path);
    else
        emit finished(m_path);
}

bool LevelLoadingThread::borrowContext()
{
    MainDrawable *window = MainDrawable::instance();
    if (!window || !window->sharedWidget())
        return false;
    {
        QMutexLocker lock(&m_contextMutex);
        // Set before the request is posted, or lendContext could run first, see no wish and leave.
        m_wantsContext = true;
    }
    // Only the GUI thread may lend the context to this thread.
    QPointer<LevelLoadingThread> self(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self] { if (self) self->lendContext(); }, Qt::QueuedConnection);
    {
        QMutexLocker lock(&m_contextMutex);
        // A lent context ends the loop before the abort check, so it is reported and later
        // returned even if an abort came meanwhile. A refusal shows as m_wantsContext cleared by
        // lendContext.
        while (!m_hasContext) {
            if (m_aborted || !m_wantsContext) {
                m_wantsContext = false;
                return false;
            }
            // The timeout only notices an abort, which wakes nobody.
            m_contextAnswered.wait(&m_contextMutex, ContextPollMs);
        }
    }
    // Held from here on, current or not, until returnContext gives it back.
    if (!window->sharedWidget()->makeCurrent())
        qWarning("LevelLoadingThread::run: the shared GL context does not become current");
    return true;
}

void LevelLoadingThread::lendContext()
{
    QMutexLocker lock(&m_contextMutex);
    // The loader may have given up before this queued call ran; the context then stays where it
    // is.
    if (!m_wantsContext)
        return;
    MainDrawable *window = MainDrawable::instance();
    m_hasContext = window && window->sharedWidget() && window->sharedWidget()->moveToThread(this);
    if (!m_hasContext)
        m_wantsContext = false;
    m_contextAnswered.wakeAll();
}

void LevelLoadingThread::returnContext()
{
    MainDrawable *window = MainDrawable::instance();
    if (window && window->sharedWidget()) {
        // Each program built leaves itself current; one that stays current here
        // is not deleted with its level.
        if (RenderDevice *device = RenderDevice::instance())
            device->useShader(0);
        window->sharedWidget()->doneCurrent();
    }
    QMutexLocker lock(&m_contextMutex);
    m_hasContext = false;
    m_wantsContext = false;
}
