#pragma once

#include <QObject>
#include <QRunnable>
#include <QString>

// Reads one whole file (through the search directories) on a worker of the
// global thread pool and hands the bytes over with loaded(). The receiver owns
// the buffer and delete[]s it. A file that does not open is reported as
// loaded(nullptr, 0), so a creator that deletes the runnable on loaded() always
// gets to. The pool does not delete the runnable; its creator does.
class FilestreamRunnable : public QObject, public QRunnable
{
    Q_OBJECT

public:
    explicit FilestreamRunnable(QObject *parent = nullptr);

    QString fileName() const;
    void setFileName(const QString &fileName);

    void run() override;

signals:
    void loaded(char *buffer, int size);

private:
    QString m_fileName;
};
