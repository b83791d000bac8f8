#ifndef FUSELING_PLAYERDISEASE_H
#define FUSELING_PLAYERDISEASE_H

#include <QObject>

// One skull disease of one player: it ends by itself after its duration,
// or earlier through abort(). The server's games and the computer players
// both keep these records.
class PlayerDisease : public QObject
{
    Q_OBJECT

public:
    explicit PlayerDisease(QObject *parent = nullptr);

    void setType(int type);
    int getType() const;
    void setPlayer(int player);
    int getPlayer() const;

    void start();

    static qint8 autoBomb(qint8 keys);
    static qint8 invertKeys(qint8 keys);
    // What a player may use while a disease of the given type (-1: none) holds.
    static int bombsUnder(int diseaseType, int bombs);
    static int flameRangeUnder(int diseaseType, int flameRange);

public slots:
    void abort();

signals:
    void stopped();

private:
    int type = 0;
    int duration = 20000;
    int player = -1;
    bool aborted = false;
};

#endif
