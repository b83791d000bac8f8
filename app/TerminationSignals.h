#pragma once

#include <QObject>

class QCoreApplication;
class QSocketNotifier;

// SIGTERM and SIGINT as a Qt signal on the GUI thread, so that a desktop's
// log-out or Ctrl+C in a terminal ends the game as closing its window does.
// The handlers only write a byte into a pipe; the event loop reads it. Once a
// signal is taken the default action is back, so a second one ends a stuck
// shutdown.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Ends the application's event loop on a signal; one taken before the
    // loop runs, during start-up, ends it as soon as the loop starts.
    void quitOnReceived(QCoreApplication *application);

signals:
    void received();

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    bool m_received = false;
};
