#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

class StreamPlayer;

// The music files played one after another, in name order or shuffled. Each
// file is read whole on a worker of the global thread pool and handed to the
// stream player; its tag announces what is playing.
class Playlist : public QObject
{
    Q_OBJECT

public:
    explicit Playlist(QObject *parent = nullptr);
    ~Playlist() override;

    void setPlayer(StreamPlayer *player);
    // Bare file names, opened through the file search directories.
    void setFiles(const QStringList &files);
    QStringList files() const;
    int currentIndex() const;
    void setShuffle(bool on);
    bool isShuffled() const;
    // A file not played in this cycle, starting the search at index.
    int randomIndex(int index);

signals:
    void playing(const QString &artist, const QString &album, const QString &track);

public slots:
    void play();
    void pause();
    void stop();
    void playNext();
    void playPrevious();
    void next();
    void previous();
    void playBuffer(char *buffer, int size);

private:
    void markPlayed();
    // Every name of the list is in played (the list may name a file twice).
    bool allPlayed() const;

    StreamPlayer *m_player;
    QStringList m_files;
    QSet<QString> m_played;
    bool m_shuffle;
    int m_current;
    char *m_buffer;
};
