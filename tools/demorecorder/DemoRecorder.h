#ifndef FUSELING_DEMORECORDER_H
#define FUSELING_DEMORECORDER_H

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class FuselingClient;

// Plays the demo game on a fresh hosted server: a recording client logged in
// as "coder" creates a two-round game for itself and three computer players,
// starts it and, once the second round's countdown begins, writes what it
// received as a recording whose first stamp is noon.
class DemoRecorder : public QObject
{
    Q_OBJECT

public:
    DemoRecorder(FuselingClient *client, const QString &output);

    void start();

signals:
    // The recording was written, or the game went wrong.
    void done(bool written);

private:
    void loggedIn(bool success);
    void created(bool success, int gameId, bool owner);
    void joined(bool success);
    void playersChanged();
    void roundShown();
    bool write();

    FuselingClient *m_client;
    QString m_output;
    QElapsedTimer m_clock;
    bool m_created = false;
    bool m_started = false;
    int m_roundsShown = 0;
};

#endif
