#ifndef FUSELING_INFECTION_H
#define FUSELING_INFECTION_H

#include <QList>
#include <QObject>

class ExtraMapItem;
class Game;
class Player;

// How diseases are passed on: from a skull picked up, and from an ill player
// to a healthy one close by.
class Infection : public QObject
{
    Q_OBJECT

public:
    explicit Infection(Game *game);

    // The skull's disease changes once a second from the moment the extra was
    // uncovered, cycling through its list.
    void infect(Player *target, Player *infector, ExtraMapItem *extra, const QList<int> &skullTypes);
    void spreadDiseases();

private slots:
    void diseaseStopped();

private:
    Game *game;
};

#endif
