#pragma once

#include "LevelDirectory.h"

#include "game/GameDrawable.h"

#include <QString>
#include <memory>

class MapItem;

// A working directory with the level directories and the figure's animation
// files, a fake clock and a game scene that has adopted a loaded level.
class ArenaFixture
{
public:
    // builtData: the data directory the build writes, whose game, effects and
    // logo directories the working directory then links to (the figures, the
    // shared textures and the effects' images); without it small test figures
    // are written into data/game.
    explicit ArenaFixture(const QString &level = "level-castle", const QString &builtData = QString());
    ~ArenaFixture();

    // Loads the level through the scene's loader and waits for its announcement.
    bool loadLevel(const QString &level);
    // Animates one frame at t frame units (and the clock at t / 62.5 s).
    void frame(float t);
    // Sets the clock alone, the scene not animated.
    void setClock(float seconds);

    LevelDirectory &directory() { return *m_dir; }
    GameDrawable &scene() { return *m_scene; }
    bool loaded() const { return m_loaded; }

private:
    std::unique_ptr<LevelDirectory> m_dir;
    std::unique_ptr<class FakeClock> m_clock;
    std::unique_ptr<GameDrawable> m_scene;
    bool m_loaded;
};
