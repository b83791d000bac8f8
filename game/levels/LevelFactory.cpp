/*
 * Maps a level directory to a type by its ending, and a type to a new level that the caller owns.
 */
#include "game/levels/LevelFactory.h"

#include "game/levels/LevelCastle.h"
#include "game/levels/LevelMansion.h"
#include "game/levels/LevelSpace.h"

Level *LevelFactory::create(int type)
{
    switch (type) {
    case Level::Castle: return new LevelCastle;
    case Level::Mansion: return new LevelMansion;
    case Level::Space: return new LevelSpace;
    default: return nullptr;
    }
}

int LevelFactory::typeForPath(const QString &path)
{
    for (int type = Level::Castle; type <= Level::Dummy; ++type) {
        // "maps/level-space" gives 2, but a trailing slash defeats the match and gives the castle.
        // "level-dummy" gives 3, for which create returns null.
        if (path.endsWith(Level::levelName(type), Qt::CaseSensitive))
            return type;
    }
    return Level::Castle;
}

Level *LevelFactory::createForPath(const QString &path)
{
    return create(typeForPath(path));
}
