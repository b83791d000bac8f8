#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>

// Reads one whole file (through the search directories) on a worker of the
// global thread pool and hands the bytes over with loaded(). The receiver owns
// the buffer and delete[]s it. A file that does not open is reported as
// loaded(nullptr, 0), so a creator that deletes the runnable on loaded() always
// gets to. The pool does not delete the runnable; its creator does.
// The creator starts it with startOnPool() and the receiver takes the bytes
// with takeBuffer(), so that the hand-overs between the threads, ordered by
// Qt's own locks, are seen by ThreadSanitizer too. deleteWhenFinished() waits
// for run() to return: loaded() is posted while the worker is still emitting.
class FilestreamRunnable : public QObject, public QRunnable
{
    Q_OBJECT

public:
    explicit FilestreamRunnable(QObject *parent = nullptr);
    // Frees the bytes nobody took.
    ~FilestreamRunnable() override;

    QString fileName() const;
    void setFileName(const QString &fileName);

    // Runs it on a worker of the global thread pool.
    void startOnPool();
    void run() override;
    // The bytes read and their count, once loaded() was emitted; null once taken.
    char *takeBuffer(int *size);

public slots:
    // Deletes it later, once run() has returned.
    void deleteWhenFinished();

signals:
    void loaded(char *buffer, int size);

private:
    QString m_fileName;
    char *m_buffer = nullptr;
    std::atomic<bool> m_finished{false};
    int m_size = 0;
};
