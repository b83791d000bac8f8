#include "engine/core/FilestreamRunnable.h"

#include "engine/core/FileStream.h"

FilestreamRunnable::FilestreamRunnable(QObject *parent)
    : QObject(parent)
{
    setAutoDelete(false);
}

QString FilestreamRunnable::fileName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileName;
}

void FilestreamRunnable::setFileName(const QString &fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileName = fileName;
}

void FilestreamRunnable::run()
{
    FileStream stream;
    if (!stream.open(String(fileName().toLocal8Bit().constData()))) {
        emit loaded(nullptr, 0);
        return;
    }
    const int size = stream.size();
    char *buffer = new char[size > 0 ? size : 1];
    stream.read(buffer, size);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_buffer = buffer;
        m_size = size;
    }
    emit loaded(buffer, size);
}

char *FilestreamRunnable::takeBuffer(int *size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    char *buffer = m_buffer;
    *size = m_size;
    m_buffer = nullptr;
    m_size = 0;
    return buffer;
}
