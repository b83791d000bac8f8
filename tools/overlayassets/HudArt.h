#pragma once

#include <QString>

// The head-up display's document "game/gameui.psd" and the orb gradient "game/game_orb.png".
class HudArt
{
public:
    static bool write(const QString &dataDir);

private:
    static bool writeDocument(const QString &path);
    static bool writeGradient(const QString &path);
};
