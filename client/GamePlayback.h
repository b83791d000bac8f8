#ifndef FUSELING_GAMEPLAYBACK_H
#define FUSELING_GAMEPLAYBACK_H

#include "engine/render/FrameTimer.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTime>

class Packet;

// Records the packets the client handled and writes them out as their
// frames; replays a recording by handing its packets back to the client at
// the pace of their time stamps. The one replay the program starts on its
// own is the demo, shown when the main menu has been idle.
class GamePlayback : public QObject
{
    Q_OBJECT

public:
    // Opened relative to the working directory.
    static constexpr const char *DemoFile = "data/demo/demo.tq";

    // Made on first use and kept for the whole process.
    static GamePlayback *instance();
    ~GamePlayback() override;

    void setRecording(bool on);
    bool isRecording() const;
    bool isPlaying() const;
    bool isWaitingForLevel() const;
    // What is queued, in order: recorded, or loaded and not yet replayed.
    const QList<Packet *> &queue() const;

signals:
    // One replayed packet; the receiver owns it.
    void playBack(Packet *packet);
    // A replay handed over or consumed its last packet.
    void finished();

public slots:
    void replay();
    void record(Packet *packet);
    void clearPacketQueue();
    void save(QString filename);
    void save();
    void load(QString filename);
    void playDemo();
    void abort();
    void levelLoadingFinished();
    void setPlayerId(int id);
    void analyze();
    void updateCheckpoint();
    void update();

private:
    struct Checkpoint
    {
        int offset;
        bool reached;
    };

    // Which rounds of which game are handed over; the others are consumed unseen.
    struct RoundFilter
    {
        int game = 0;
        int targetRound = 0;
        bool skipping = false;
        bool inRound = false;
        int currentRound = 0;
    };

    GamePlayback();

    void reset();
    // True when the packet is to be dropped rather than handed over.
    bool filter(const Packet *packet);
    int checkpointOffset() const;
    void logSummary() const;
    void logTimeline();
    void handOver(Packet *packet);

    QTime m_replayStart;
    FrameTimer m_replayClock;
    FrameTimer m_loadClock;
    QList<Packet *> m_queue;
    bool m_recording = false;
    bool m_playing = false;
    bool m_waitingForLevel = false;
    int m_playerId = 0;
    QString m_fileName;
    QMap<int, int> m_stopsSeen;
    QMap<int, QList<Checkpoint>> m_checkpoints;
    RoundFilter m_roundFilter;
};

#endif
