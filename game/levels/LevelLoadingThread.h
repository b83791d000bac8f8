#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class Level;

// Builds a level on a thread of its own with the window's shared GL context
// current. A newer loader aborts every older one and starts building only once
// the older ones are gone. The level is the loader's until the game scene takes it.
class LevelLoadingThread : public QThread
{
    Q_OBJECT

public:
    explicit LevelLoadingThread(const QString &path);
    ~LevelLoadingThread() override;

    Level *level() const { return m_level; }
    // Hands the level over; the loader no longer deletes it.
    Level *takeLevel();
    const QString &path() const { return m_path; }
    void abort();
    bool isAborted() const { return m_aborted; }

    static int loaderCount();

signals:
    void started(const QString &path);
    void finished(const QString &path);
    // Announced instead of finished when a scene of the level could not be read.
    void unreadable(const QString &path);

protected:
    void run() override;

private:
    bool waitForOlderLoaders();
    bool borrowContext();
    void returnContext();
    void lendContext();

    QString m_path;
    Level *m_level;
    std::atomic<bool> m_aborted;
    // Guards the hand-over of the shared context between the GUI thread and this one.
    QMutex m_contextMutex;
    // Woken by the GUI thread once it has lent the context or found that it cannot.
    QWaitCondition m_contextAnswered;
    bool m_wantsContext;
    bool m_hasContext;
};
