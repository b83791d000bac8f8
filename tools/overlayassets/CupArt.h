#pragma once

#include <QString>

#include <string>

// The results screen's 3D half: "cup/cup.kmh" with the cup's textures, and
// "winner/" with the winner figure's ten colour textures, its lighting and
// reflection maps and its occlusion.
class CupArt
{
public:
    static bool write(const QString &dataDir);

private:
    static bool writeCup(const std::string &dir);
    static bool writeWinner(const std::string &dir);
};
