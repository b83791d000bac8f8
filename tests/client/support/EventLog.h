#ifndef FUSELING_TESTS_EVENTLOG_H
#define FUSELING_TESTS_EVENTLOG_H

#include "audio/SoundEvents.h"

#include <QObject>
#include <QStringList>

#include "QtPrinters.h"

class FuselingClient;

class MapItem;

// One timeline of what a client announces: its signals, the sounds it asks
// for and the help messages it posts, each as a short line such as
// "countdown(3)", "sound:playSoundTime(3)" or "help:Connection;refused!".
class EventLog : public QObject, public SoundEvents
{
    Q_OBJECT

public:
    explicit EventLog(FuselingClient *client);
    ~EventLog() override;

    QStringList lines;
    // Items announced and not yet taken back; a removal of an item the
    // log does not hold is logged as "bad-item".
    QList<MapItem *> items;

    void clear() { lines.clear(); }
    // The lines that start with the prefix.
    QStringList starting(const QString &prefix) const;

    void playSoundBomb() override { add("sound:playSoundBomb"); }
    void playSoundBombBounce() override { add("sound:playSoundBombBounce"); }
    void playSoundBoxShake() override { add("sound:playSoundBoxShake"); }
    void playSoundExtra() override { add("sound:playSoundExtra"); }
    void playSoundExtraRevealed() override { add("sound:playSoundExtraRevealed"); }
    void playSoundHurryUp() override { add("sound:playSoundHurryUp"); }
    void playSoundKick() override { add("sound:playSoundKick"); }
    void playSoundKilled() override { add("sound:playSoundKilled"); }
    void playSoundMessageReceived() override { add("sound:playSoundMessageReceived"); }
    void playSoundMessageSent() override { add("sound:playSoundMessageSent"); }
    void playSoundPlayerJoined() override { add("sound:playSoundPlayerJoined"); }
    void playSoundPlayerLeft() override { add("sound:playSoundPlayerLeft"); }
    void playSoundStart() override { add("sound:playSoundStart"); }
    void playSoundTime(int time) override { add(QString("sound:playSoundTime(%1)").arg(time)); }
    void playSkullSound(Constants::SkullType skullType) override
    {
        add(QString("sound:playSkullSound(%1)").arg(int(skullType)));
    }
    void fadeOut(float ms) override { add(QString("sound:fadeOut(%1)").arg(ms)); }
    void restartMusic(int ms) override { add(QString("sound:restartMusic(%1)").arg(ms)); }

private:
    void add(const QString &line) { lines.append(line); }
    void connectItems(FuselingClient *client);
    void connectPlayers(FuselingClient *client);
    void connectLobby(FuselingClient *client);
    void connectRound(FuselingClient *client);
    QString item(MapItem *item) const;
};

#endif
