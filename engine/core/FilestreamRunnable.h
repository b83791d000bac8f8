#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>

#include <mutex>

// Reads one whole file (through the search directories) on a worker of the
// global thread pool and hands the bytes over with loaded(). The receiver owns
// the buffer and delete[]s it. A file that does not open is reported as
// loaded(nullptr, 0), so a creator that deletes the runnable on loaded() always
// gets to. The pool does not delete the runnable; its creator does.
// A receiver on another thread takes the bytes with takeBuffer(): its lock
// orders the worker's writes before the receiver's reads where a sanitizer
// can see it, which the event queue behind a queued signal does not.
class FilestreamRunnable : public QObject, public QRunnable
{
    Q_OBJECT

public:
    explicit FilestreamRunnable(QObject *parent = nullptr);

    QString fileName() const;
    void setFileName(const QString &fileName);

    void run() override;
    // The bytes read and their count; null once taken or before the read ended.
    char *takeBuffer(int *size);

signals:
    void loaded(char *buffer, int size);

private:
    mutable std::mutex m_mutex;
    QString m_fileName;
    char *m_buffer = nullptr;
    int m_size = 0;
};
