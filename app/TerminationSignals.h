#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT as a Qt signal on the GUI thread, so that a desktop's
// log-out or Ctrl+C in a terminal ends the game as closing its window does.
// The handlers only write a byte into a pipe; the event loop reads it.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
