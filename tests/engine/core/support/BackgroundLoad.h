#pragma once

#include <QByteArray>
#include <QString>

// What a FilestreamRunnable on the global thread pool handed back.
struct BackgroundLoad
{
    QByteArray bytes;
    bool arrived = false;
    bool failed = false;
    bool onReceiverThread = false;

    // Starts a runnable for fileName, receives loaded() through a queued connection
    // in this thread's event loop and frees the buffer as an owner must.
    static BackgroundLoad run(const QString &fileName);
};
