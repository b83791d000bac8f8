#pragma once

#include <QString>

// The start of a round: "menus/countdown.psd", "game/rounds.psd" and the
// arrow over the own player, "game/arrow.tga".
class RoundArt
{
public:
    static bool write(const QString &dataDir);

private:
    static bool writeCountdown(const QString &path);
    static bool writeRounds(const QString &path);
    static bool writeArrow(const QString &path);
};
