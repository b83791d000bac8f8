/*
 * Turns an asynchronous FilestreamRunnable load into a blocking call that returns its outcome. The
 * queued slot runs on the calling thread, inside a local event loop, and quits that loop once the
 * buffer has been taken.
 */
#include "BackgroundLoad.h"

#include "engine/core/FilestreamRunnable.h"

#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <memory>

BackgroundLoad BackgroundLoad::run(const QString &fileName)
{
    BackgroundLoad result;
    auto runnable = std::make_unique<FilestreamRunnable>();
    runnable->setFileName(fileName);
    QEventLoop loop;
    QObject receiver;
    QObject::connect(runnable.get(), &FilestreamRunnable::loaded, &receiver,
                     [&] {
                         int size = 0;
                         char *buffer = runnable->takeBuffer(&size);
                         result.arrived = true;
                         result.onReceiverThread = QThread::currentThread() == receiver.thread();
                         result.failed = buffer == nullptr;
                         if (buffer)
                             result.bytes = QByteArray(buffer, size);
                         delete[] buffer;
                         loop.quit();
                     },
                     Qt::QueuedConnection);
    // Without a signal the loop ends after ten seconds, and arrived is still false in the result.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    runnable->startOnPool();
    loop.exec();
    // The runnable is a local, so the pool must be finished with it before it goes out of scope.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
