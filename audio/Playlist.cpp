/*
 * Steps through a list of file names and plays one file at a time. play has a pool worker read the
 * current file, and the worker's loaded signal brings the bytes to playBuffer, which passes them
 * to the player and keeps them for as long as it may decode them. The player's finished signal
 * leads to next, which starts the following file. m_played holds the names already used in the
 * present shuffle round.
 */
#include "audio/Playlist.h"

#include "audio/StreamPlayer.h"
#include "audio/TrackInfo.h"

#include "engine/core/FilestreamRunnable.h"
#include "server/common/Random.h"

#include <QTime>

Playlist::Playlist(QObject *parent)
    : QObject(parent)
    , m_player(nullptr)
    , m_shuffle(false)
    , m_current(0)
    , m_buffer(nullptr)
{
}

Playlist::~Playlist()
{
    delete[] m_buffer;
}

void Playlist::setPlayer(StreamPlayer *player)
{
    // Without this the old player would still advance the list, and setting the same player twice
    // would make one finished signal skip a track.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player)
        connect(m_player, &StreamPlayer::finished, this, &Playlist::next, Qt::QueuedConnection);
}

void Playlist::setFiles(const QStringList &files)
{
    m_files = files;
    m_played.clear();
    m_current = 0;
}

QStringList Playlist::files() const
{
    return m_files;
}

int Playlist::currentIndex() const
{
    return m_current;
}

void Playlist::setShuffle(bool on)
{
    m_shuffle = on;
    if (!on || m_files.isEmpty())
        return;
    Random::seed(quint32(QTime::currentTime().msec()));
    m_current = Random::next() % m_files.count();
}

bool Playlist::isShuffled() const
{
    return m_shuffle;
}

int Playlist::randomIndex(int index)
{
    // Clearing here lets the search below end: afterwards at least one name of a non-empty list is
    // unplayed. An index that is in range and unplayed comes back as it is.
    if (allPlayed())
        m_played.clear();
    if (m_files.isEmpty())
        return index;
    while (index < 0 || index >= m_files.count() || m_played.contains(m_files[index]))
        index = Random::next() % m_files.count();
    return index;
}

void Playlist::play()
{
    if (m_files.isEmpty())
        return;
    const QString file = m_files[m_current];
    qDebug("Playlist: playing %s", qPrintable(file));
    if (!m_player)
        return;
    FilestreamRunnable *reader = new FilestreamRunnable;
    reader->setFileName(file);
    connect(reader, &FilestreamRunnable::loaded, this, [this, reader] {
        int size = 0;
        char *buffer = reader->takeBuffer(&size);
        playBuffer(buffer, size);
    }, Qt::QueuedConnection);
    // Connected after the lambda, which still needs the reader: queued calls to objects of one
    // thread run in the order they were posted.
    connect(reader, &FilestreamRunnable::loaded, reader, &FilestreamRunnable::deleteWhenFinished, Qt::QueuedConnection);
    reader->startOnPool();
}

void Playlist::pause()
{
}

void Playlist::stop()
{
    if (m_player)
        m_player->stop();
}

void Playlist::playNext()
{
    next();
}

void Playlist::playPrevious()
{
    previous();
}

void Playlist::next()
{
    if (m_files.isEmpty())
        return;
    markPlayed();
    if (m_shuffle)
        m_current = randomIndex(m_current);
    else if (++m_current >= m_files.count())
        m_current = 0;
    play();
}

void Playlist::previous()
{
    if (m_files.isEmpty())
        return;
    markPlayed();
    // Shuffled, going back draws an unplayed file too, as no order is remembered. Otherwise index
    // 0 steps to -1 and wraps to the last, 2 in a list of three.
    if (m_shuffle)
        m_current = randomIndex(m_current);
    else if (--m_current < 0)
        m_current = m_files.count() - 1;
    play();
}

void Playlist::playBuffer(char *buffer, int size)
{
    // The file did not open: the music stays where it was.
    if (!buffer)
        return;
    // From here on the buffer is owned: it is either kept in m_buffer or freed.
    if (!m_player) {
        delete[] buffer;
        return;
    }
    if (m_player->play(buffer, size)) {
        delete[] m_buffer;
        m_buffer = buffer;
    } else {
        // The decoder may still read the buffer of the track before.
        qWarning("Playlist: cannot play %s", qPrintable(m_files.value(m_current)));
        delete[] buffer;
    }
    const TrackInfo info = m_player->trackInfo();
    emit playing(QString::fromLatin1(info.artist.data()), QString::fromLatin1(info.album.data()),
        QString::fromLatin1(info.title.data()));
}

bool Playlist::allPlayed() const
{
    for (const QString &file : m_files) {
        if (!m_played.contains(file))
            return false;
    }
    return true;
}

void Playlist::markPlayed()
{
    if (m_current >= 0 && m_current < m_files.count())
        m_played.insert(m_files[m_current]);
}
