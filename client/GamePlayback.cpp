/*
 * Keeps a queue of packets that can be saved to a file, loaded again and replayed at the pace of
 * their time stamps. For a replay, load fills the queue, analyze finds where later rounds begin,
 * and replay starts the clock that update measures packets against. Each due packet passes the
 * round filter and is then either deleted or handed out through playBack. When the recorded player
 * joins a game, the replay pauses until levelLoadingFinished resumes it. The queue owns its
 * packets until they are taken out.
 */
#include "client/GamePlayback.h"

#include "client/base/HelpManager.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/Packet.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QtDebug>

#include <cstdlib>

namespace {

// A later round is entered this long before its start, so that its countdown is seen.
constexpr int CheckpointLead = 5000;
// The least pause between two replay steps.
constexpr float StepMs = 10.0f;

QString stamp(const QTime &time)
{
    return time.toString(Qt::TextDate);
}

}

GamePlayback *GamePlayback::instance()
{
    static GamePlayback *playback = new GamePlayback;
    return playback;
}

GamePlayback::GamePlayback() = default;

GamePlayback::~GamePlayback()
{
    qDeleteAll(m_queue);
}

void GamePlayback::setRecording(bool on)
{
    // Starting a recording drops whatever was queued before, loaded packets included.
    m_recording = on;
    if (on)
        clearPacketQueue();
}

bool GamePlayback::isRecording() const
{
    return m_recording;
}

bool GamePlayback::isPlaying() const
{
    return m_playing;
}

bool GamePlayback::isWaitingForLevel() const
{
    return m_waitingForLevel;
}

// The packets still belong to the queue: pointers taken from it dangle once it is cleared or the
// replay deletes them.
const QList<Packet *> &GamePlayback::queue() const
{
    return m_queue;
}

// Takes ownership: a recorded packet is deleted with the queue, so the caller must not delete it
// as well.
void GamePlayback::record(Packet *packet)
{
    if (packet)
        m_queue.append(packet);
}

void GamePlayback::clearPacketQueue()
{
    qDeleteAll(m_queue);
    m_queue.clear();
}

void GamePlayback::save()
{
    save(QString());
}

void GamePlayback::save(QString filename)
{
    // Only a null name is replaced, which is what save() passes. Colons are not allowed in Windows
    // file names, so 14:03:09 becomes playback-14_03_09.tqr.
    if (filename.isNull())
        filename = QStringLiteral("playback-%1.tqr").arg(stamp(QTime::currentTime()).replace(QLatin1Char(':'), QLatin1Char('_')));
    // Written beside the old file and put in its place only when whole. A
    // failed flush is checked here: commit would take the file as whole.
    QSaveFile file(filename);
    if (file.open(QIODevice::WriteOnly)) {
        for (Packet *packet : std::as_const(m_queue))
            if (packet->serialize())
                file.write(*packet);
        if (file.flush() && file.commit()) {
            qDebug("GamePlayback::save: %s dumped", qPrintable(filename));
            return;
        }
    }
    qWarning("GamePlayback::save: %s not saved: %s", qPrintable(filename), qPrintable(file.errorString()));
    HelpManager::instance()->addMessage(QString(), tr("Unable to save;%1!").arg(filename), Constants::SeverityError);
}

void GamePlayback::load(QString filename)
{
    QFile file(filename);
    // On failure the queue and the remembered file name stay as they were.
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_fileName = filename;
    // Each packet would read the clock for a stamp that the frame replaces.
    Packet::TimeHold hold;
    FrameReader reader;
    reader.append(file.readAll());
    bool incompatible = false;
    // Packets are appended to what is already queued, so callers wanting just the file must clear
    // first. One unreadable frame is enough to discard the whole queue afterwards, so a recording
    // with gaps is not replayed.
    while (reader.hasFrame()) {
        if (Packet *packet = reader.takePacket())
            m_queue.append(packet);
        else
            incompatible = true;
    }
    if (!incompatible)
        return;
    qWarning("GamePlayback::load: incompatible packets detected");
    clearPacketQueue();
}

void GamePlayback::analyze()
{
    // Both log methods read the first packet and rely on this check.
    if (m_queue.isEmpty()) {
        qDebug("Packet queue is empty.");
        return;
    }
    // More than logging: logTimeline also fills the checkpoints, so this has to run before a
    // replay that enters a later round. Run it once per reset, since stops counted earlier would
    // make a first round look like a later one.
    logSummary();
    logTimeline();
}

void GamePlayback::logSummary() const
{
    QStringList games;
    int loggedIn = -1;
    for (const Packet *packet : m_queue) {
        if (packet->getType() == Packet::LOGINRESPONSE) {
            loggedIn = static_cast<const LoginResponsePacket *>(packet)->getPlayerId();
        } else if (packet->getType() == Packet::JOINGAMERESPONSE) {
            const auto *join = static_cast<const JoinGameResponsePacket *>(packet);
            // Joins of other players are in the recording too; only those of the player named by
            // the latest login response count.
            if (join->getPlayerId() == loggedIn)
                games.append(QString::number(join->getGameId()));
        }
    }
    qDebug("File opened:     %s", qPrintable(m_fileName));
    qDebug("Packet count:    %d", int(m_queue.size()));
    qDebug("Time range:      %s - %s", qPrintable(stamp(m_queue.first()->getTime())),
           qPrintable(stamp(m_queue.last()->getTime())));
    qDebug("Games available: %s [count = %d]", qPrintable(games.join(QStringLiteral("; "))), int(games.size()));
}

// Also marks where each later round of a game begins, as a checkpoint to enter it at.
void GamePlayback::logTimeline()
{
    qDebug("\nTimeline");
    qDebug("%s", qPrintable(QString(80, QLatin1Char('-'))));
    const QTime first = m_queue.first()->getTime();
    QMap<int, int> startsSeen;
    for (const Packet *packet : std::as_const(m_queue)) {
        const QString time = stamp(packet->getTime());
        switch (packet->getType()) {
        case Packet::CREATEGAMERESPONSE:
            qDebug("[%s] Game created: %d", qPrintable(time),
                   static_cast<const CreateGameResponsePacket *>(packet)->getGameInformation().getId());
            break;
        case Packet::JOINGAMERESPONSE: {
            const auto *join = static_cast<const JoinGameResponsePacket *>(packet);
            qDebug("[%s] Player '%s' joined game %d", qPrintable(time), qPrintable(join->getNick()), join->getGameId());
            break;
        }
        case Packet::STARTGAMERESPONSE: {
            const int game = static_cast<const StartGameResponsePacket *>(packet)->getGameId();
            qDebug("[%s] Round %d of game %d started", qPrintable(time), startsSeen.value(game), game);
            startsSeen[game] += 1;
            // A start with no stop before it is the game's first round and empties its list. Later
            // starts are stored relative to the first packet, less the lead: a round starting
            // 90000 ms in gets the offset 85000. Entry 0 thus belongs to round 1.
            if (!m_stopsSeen.contains(game))
                m_checkpoints[game] = QList<Checkpoint>();
            else
                m_checkpoints[game].append({std::abs(first.msecsTo(packet->getTime())) - CheckpointLead, false});
            break;
        }
        case Packet::STOPGAMERESPONSE: {
            const int game = static_cast<const StopGameResponsePacket *>(packet)->getGameId();
            // The first stop stores 0, so that stops number the rounds from zero just as starts
            // do.
            m_stopsSeen[game] = m_stopsSeen.contains(game) ? m_stopsSeen.value(game) + 1 : 0;
            qDebug("[%s] Round %d of game %d stopped", qPrintable(time), m_stopsSeen.value(game), game);
            break;
        }
        default:
            break;
        }
    }
}

// Tells whether to drop the packet. The answer changes only when a map item is removed between
// rounds; until the next such moment all packets share it, whatever their type. Once the target
// round is over, the clearing for the following round turns skipping on again.
bool GamePlayback::filter(const Packet *packet)
{
    RoundFilter &f = m_roundFilter;
    switch (packet->getType()) {
    case Packet::STOPGAMERESPONSE:
        f.inRound = false;
        break;
    case Packet::MAPITEMREMOVED:
        // The server clears the field before a new round.
        if (!f.inRound)
            f.skipping = f.currentRound != f.targetRound;
        break;
    case Packet::COUNTDOWN:
        // Any countdown packet ends the gap between rounds, but only the ShowRound one advances
        // the round count, so a round is counted once however many seconds are counted down.
        f.inRound = true;
        if (static_cast<const CountdownPacket *>(packet)->getSeconds() != CountdownPacket::ShowRound)
            break;
        qDebug("GamePlayback::updatePacketFilter: new round %d (%s)", f.currentRound,
               qPrintable(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))));
        if (checkpointOffset() > 0)
            m_replayClock.start();
        // Comes before the increment because entry n describes round n + 1: the countdown of round
        // 0 unlocks the jump to round 1.
        updateCheckpoint();
        f.currentRound += 1;
        break;
    default:
        break;
    }
    return f.skipping;
}

// Gives the offset of the last reached checkpoint among the first targetRound ones, or 0 if there
// is none. For target round 1 it stays 0 until the countdown of round 0, then becomes 85000 in the
// example above. For target round 0 it is always 0, and the replay runs from the beginning without
// a jump.
int GamePlayback::checkpointOffset() const
{
    int offset = 0;
    int taken = 0;
    for (const Checkpoint &checkpoint : m_checkpoints.value(m_roundFilter.game)) {
        if (!checkpoint.reached || taken >= m_roundFilter.targetRound)
            continue;
        offset = checkpoint.offset;
        ++taken;
    }
    return offset;
}

void GamePlayback::updateCheckpoint()
{
    auto it = m_checkpoints.find(m_roundFilter.game);
    if (it != m_checkpoints.end() && m_roundFilter.currentRound < it->size())
        (*it)[m_roundFilter.currentRound].reached = true;
}

void GamePlayback::replay()
{
    if (m_queue.isEmpty()) {
        qDebug("GamePlayback::replay(): buffer is empty");
        return;
    }
    m_playing = true;
    m_replayStart = m_queue.first()->getTime();
    m_replayClock.start();
    update();
}

void GamePlayback::update()
{
    // A step scheduled before an abort, or due after one, finds nothing to replay.
    if (!m_playing)
        return;
    // Fixed for the whole step, so a checkpoint reached in the loop below takes effect in the next
    // one. With 3000 ms elapsed and an offset of 85000, everything stamped up to 88000 ms after
    // the first packet is due.
    const int target = int(m_replayClock.elapsed()) + checkpointOffset();
    // What follows the recorded player's join was recorded for its level: the
    // field and the figures wait until the level is there.
    while (m_playing && !m_waitingForLevel && !m_queue.isEmpty()) {
        Packet *head = m_queue.first();
        if (m_replayStart.msecsTo(head->getTime()) > target)
            break;
        // Taken out before it is handed over: a receiver may call abort, which deletes all that is
        // still queued.
        m_queue.removeFirst();
        if (filter(head))
            delete head;
        else
            handOver(head);
    }
    // An aborted replay ends here without the finished signal.
    if (!m_playing)
        return;
    if (m_queue.isEmpty()) {
        m_playing = false;
        emit finished();
        return;
    }
    // While a level loads no step is scheduled; levelLoadingFinished calls update itself.
    if (!m_waitingForLevel)
        FrameTimer::singleShot(StepMs, this, SLOT(update()));
}

void GamePlayback::handOver(Packet *packet)
{
    if (packet->getType() == Packet::JOINGAMERESPONSE) {
        const auto *join = static_cast<const JoinGameResponsePacket *>(packet);
        // A refused join loads no level: waiting for one would stop the replay for good.
        if (join->getPlayerId() == m_playerId && join->isAccepted()) {
            // Set before the signal goes out, as a receiver may report the level loaded from
            // within it; that call would return early if the flag were not yet set.
            m_waitingForLevel = true;
            m_loadClock.start();
        }
    }
    emit playBack(packet);
}

void GamePlayback::levelLoadingFinished()
{
    if (m_recording)
        return;
    const int ms = int(m_loadClock.elapsed());
    qDebug("GamePlayback::levelLoadingFinished(): %dms", ms);
    if (!m_waitingForLevel)
        return;
    m_waitingForLevel = false;
    m_loadClock.stop();
    // The replay clock ran on during loading. After a load of 2500 ms each remaining packet moves
    // 2500 ms later, so they do not all fall due at once and their spacing is kept.
    for (Packet *packet : std::as_const(m_queue))
        packet->setTime(packet->getTime().addMSecs(ms));
    update();
}

// Leaves the playing flag and the player id alone; stopping a replay is the task of abort.
void GamePlayback::reset()
{
    m_recording = false;
    m_waitingForLevel = false;
    m_stopsSeen.clear();
    m_checkpoints.clear();
    clearPacketQueue();
    m_roundFilter = RoundFilter();
}

void GamePlayback::playDemo()
{
    if (m_playing)
        return;
    qDebug("GamePlayback::playDemo()");
    // Has to come first: load appends to the queue, logTimeline needs empty stop counts, and the
    // filter fields set below would be overwritten. It also ends recording, during which
    // levelLoadingFinished would return without resuming the replay.
    reset();
    load(QString::fromLatin1(DemoFile));
    analyze();
    m_roundFilter.game = 1;
    m_roundFilter.targetRound = 0;
    // If the demo could not be loaded, the queue is empty and replay returns without marking
    // anything as playing.
    replay();
}

void GamePlayback::abort()
{
    // A step already scheduled still fires, finds this flag cleared and returns.
    m_playing = false;
    m_waitingForLevel = false;
    clearPacketQueue();
}

void GamePlayback::setPlayerId(int id)
{
    // Compared with the id in join responses, so it must match the recorded player before the
    // replay reaches that join, or the replay will not wait for the level.
    m_playerId = id;
}
