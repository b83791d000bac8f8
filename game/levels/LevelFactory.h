#pragma once

#include <QString>

class Level;

// Makes the level of a type or of a level directory.
class LevelFactory
{
public:
    // Castle, mansion or space for 0, 1, 2; null for any other type.
    static Level *create(int type);
    // The type whose id ends the path (case-sensitive), the castle when none does.
    static Level *createForPath(const QString &path);
    static int typeForPath(const QString &path);
};
