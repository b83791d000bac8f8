#include "engine/core/FilestreamRunnable.h"

#include "engine/core/FileStream.h"

FilestreamRunnable::FilestreamRunnable(QObject *parent)
    : QObject(parent)
{
    setAutoDelete(false);
}

QString FilestreamRunnable::fileName() const
{
    return m_fileName;
}

void FilestreamRunnable::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

void FilestreamRunnable::run()
{
    FileStream stream;
    if (!stream.open(String(m_fileName.toLocal8Bit().constData()))) {
        emit loaded(nullptr, 0);
        return;
    }
    const int size = stream.size();
    char *buffer = new char[size > 0 ? size : 1];
    stream.read(buffer, size);
    emit loaded(buffer, size);
}
