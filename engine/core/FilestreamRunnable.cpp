/*
 * Loads a whole file on a pool worker and passes the bytes to another thread. The name must be set
 * before startOnPool(). Each hand-over pairs a release on one side with an acquire on the other
 * before the members are touched.
 */
#include "engine/core/FilestreamRunnable.h"

#include "engine/core/FileStream.h"
#include "engine/core/ThreadHandOver.h"

#include <QThreadPool>
#include <QTimer>

FilestreamRunnable::FilestreamRunnable(QObject *parent)
    : QObject(parent)
{
    setAutoDelete(false);
}

FilestreamRunnable::~FilestreamRunnable()
{
    acquireFromOtherThread(this);
    delete[] m_buffer;
}

QString FilestreamRunnable::fileName() const
{
    return m_fileName;
}

void FilestreamRunnable::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

void FilestreamRunnable::startOnPool()
{
    releaseToOtherThread(this);
    QThreadPool::globalInstance()->start(this);
}

void FilestreamRunnable::run()
{
    acquireFromOtherThread(this);
    FileStream stream;
    if (stream.open(String(m_fileName.toLocal8Bit().constData()))) {
        m_size = stream.size();
        m_buffer = new char[m_size > 0 ? m_size : 1];
        stream.read(m_buffer, m_size);
    }
    // Copied before the release, since afterwards the members belong to the receiving side, whose
    // takeBuffer() clears them.
    char *const buffer = m_buffer;
    const int size = m_size;
    releaseToOtherThread(this);
    emit loaded(buffer, size);
    // Must stay the last access to the object: once this reads true, deleteWhenFinished() may
    // schedule the deletion.
    m_finished.store(true, std::memory_order_release);
}

void FilestreamRunnable::deleteWhenFinished()
{
    if (m_finished.load(std::memory_order_acquire))
        deleteLater();
    else
        QTimer::singleShot(1, this, &FilestreamRunnable::deleteWhenFinished);
}

char *FilestreamRunnable::takeBuffer(int *size)
{
    acquireFromOtherThread(this);
    char *buffer = m_buffer;
    *size = m_size;
    m_buffer = nullptr;
    m_size = 0;
    return buffer;
}
