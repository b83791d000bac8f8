/*
 * Builds a game scene whose files, clock and frames a test controls. The level directory has to
 * exist before the figures are written or linked by relative path, and both come before the scene
 * loads its level. A failure at any of these steps ends up in the loaded flag instead of stopping
 * construction.
 */
#include "ArenaFixture.h"

#include "FakeClock.h"
#include "FigureFixtures.h"

#include "engine/core/FileStream.h"
#include "tools/scenewriter/Writer.h"
#include "tests/common/WaitCeiling.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {
// The figure's five animation files; the walk and the bend stand in for all.
bool writeFigures()
{
    if (!QDir().mkpath("data/game"))
        return false;
    const char *names[] = {"player-idle.kmh", "player-walk.kmh", "player-run.kmh", "player-die1.kmh",
                           "player-win.kmh"};
    for (int i = 0; i < 5; ++i) {
        // Idle, run and win get the walk; walk and die1 get the bend.
        auto file = i % 2 ? FigureFixtures::bend() : FigureFixtures::walk();
        if (!kmh::Writer(*file).writeFile(std::string("data/game/") + names[i]))
            return false;
    }
    return true;
}

bool linkData(const QString &builtData)
{
    for (const char *name : {"game", "effects", "logo"}) {
        // Linking fails when the name already exists, so it never replaces a directory.
        if (!QFile::link(builtData + "/" + name, QString("data/") + name))
            return false;
    }
    return true;
}
} // namespace

ArenaFixture::ArenaFixture(const QString &level, const QString &builtData)
    : m_dir(std::make_unique<LevelDirectory>(QStringList{"castle", "mansion", "space"}))
    , m_clock(std::make_unique<FakeClock>(0.0f))
    , m_loaded(false)
{
    const bool written = builtData.isEmpty() ? writeFigures() : linkData(builtData);
    FileStream::addSearchPath("data/game");
    m_scene = std::make_unique<GameDrawable>(nullptr);
    // An empty level name skips loading and still counts as loaded, with the scene left without a
    // level.
    m_loaded = written && m_dir->isValid() && (level.isEmpty() || loadLevel(level));
}

ArenaFixture::~ArenaFixture()
{
    // The scene goes first, while its search path, clock and directory still exist.
    m_scene.reset();
    FileStream::removeSearchPath("data/game");
}

bool ArenaFixture::loadLevel(const QString &level)
{
    // The spy must be connected before the load starts, and a second announcement counts as a
    // failure.
    QSignalSpy loaded(m_scene.get(), &GameDrawable::levelLoaded);
    m_scene->loadLevel(level);
    return loaded.wait(WaitCeiling) && loaded.count() == 1;
}

void ArenaFixture::setClock(float seconds)
{
    m_clock->setNow(seconds);
}

void ArenaFixture::frame(float t)
{
    m_clock->setNow(t / 62.5f);
    m_scene->animate(t);
}
