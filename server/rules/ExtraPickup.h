#ifndef FUSELING_EXTRAPICKUP_H
#define FUSELING_EXTRAPICKUP_H

class BombBlasts;
class ExtraMapItem;
class Game;
class Infection;
class Player;

// What an extra gives the player who picks it up; the extra leaves the field.
class ExtraPickup
{
public:
    static constexpr float MaximumSpeed = 1.75f;

    ExtraPickup(Game *game, BombBlasts *blasts, Infection *infection);

    void collectExtra(Player *player, ExtraMapItem *extra);

private:
    Game *game;
    BombBlasts *blasts;
    Infection *infection;
};

#endif
