/*
 * Keeps the arena's scene in step with the game and draws it. A loader thread builds each level;
 * levelFinished adopts it and hands its scenes to the item views and effects, and unloadLevel
 * makes them let go before the level is deleted. Between frames, slots change items, figures and
 * effects. animate then advances clocks, figures and particles, and paint draws that state into
 * the window's frame buffer and composites the result. The two share m_lastAnimateTime, from which
 * paint derives its own step. The effects exist only after initialize, so code that may run
 * earlier tests them for null.
 */
#include "game/GameDrawable.h"

#include "client/FuselingClient.h"
#include "client/GamePlaybackDisplay.h"
#include "client/GameStateMachine.h"
#include "client/HeadlessIntegration.h"
#include "client/base/DevelopmentSettings.h"
#include "client/base/GameSettings.h"
#include "engine/core/FileStream.h"
#include "engine/materials/InvisibilityMaterial.h"
#include "engine/render/BlendQuad.h"
#include "engine/render/ShroomFilter.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/FrameTimer.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/MainDrawable.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/AnimationSet.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/PlayerItem.h"
#include "game/effects/DetonationManager.h"
#include "game/effects/DeathParticles.h"
#include "game/effects/InfectedParticles.h"
#include "game/effects/ExtraExplosion.h"
#include "game/effects/ExtraReveal.h"
#include "game/effects/FuseParticle.h"
#include "game/effects/InvincibilityEffect.h"
#include "game/effects/InvisibilityEffect.h"
#include "game/effects/RibbonAnimationFactory.h"
#include "game/effects/ShroomFade.h"
#include "game/effects/LensFlareFactory.h"
#include "game/effects/StarTalersFactory.h"
#include "game/overlays/GamePlayerNameDisplay.h"
#include "game/levels/Level.h"
#include "game/levels/LevelFactory.h"
#include "game/levels/LevelLoadingThread.h"
#include "server/protocol/GameInformation.h"
#include "server/world/FieldBounds.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QKeyEvent>

#include <GL/gl.h>

#include <cmath>

namespace {
const float HalfPi = 1.5707964f;
const char *const AnimationFiles[] = {"player-idle.kmh", "player-walk.kmh", "player-run.kmh", "player-die1.kmh",
                                      "player-win.kmh"};
// Colours count from 1 to 10 and take materials 0 to 9, which leaves index 10 free for the
// invisibility material.
const int PlayerColours = 10;
const int InvisibilityMaterialIndex = 10;

void fieldSize(int &width, int &height)
{
    // Zeroed first, so without a client or a current game the caller gets 0 x 0.
    width = height = 0;
    FuselingClient *client = FuselingClient::instance();
    GameInformation *game = client ? client->currentGame() : nullptr;
    if (!game)
        return;
    const FieldBounds field = FieldBounds::forDimension(game->getDimension());
    width = field.width();
    height = field.height();
}
} // namespace

// Only the item views and the win timer are created here. The effects stay null until initialize,
// the scenes until a level is adopted.
GameDrawable::GameDrawable(RenderDevice *device)
    : QObject(nullptr)
    , Drawable(device, false)
    , m_level(nullptr)
    , m_itemScene(nullptr)
    , m_levelScene(nullptr)
    , m_playerScene(nullptr)
    , m_lastAnimateTime(0)
    , m_previousPaintTime(0)
    , m_items(new MapItemViews)
    , m_ownPlayerId(-1)
    , m_shakeAmplitude(0)
    , m_inverseScaleX(1.0f)
    , m_inverseScaleY(1.0f)
    , m_sceneClock(0)
    , m_firstFrame(true)
    , m_winScheduled(false)
    , m_cameraShakes(GameSettings::instance()->development()->cameraShakes())
    , m_shakeX(0)
    , m_shakeY(0)
    , m_animations(&AnimationSet::instance())
    , m_detonations(nullptr)
    , m_shroomFilter(nullptr)
    , m_shroomFade(nullptr)
    , m_invisibility(nullptr)
    , m_deathParticles(nullptr)
    , m_infectedParticles(nullptr)
    , m_invincibility(nullptr)
    , m_ribbons(nullptr)
    , m_starTalers(nullptr)
    , m_nameDisplay(nullptr)
    , m_playbackDisplay(nullptr)
    , m_blendQuad(nullptr)
    , m_winTimer(new FrameTimer)
{
    GameSettings::instance()->development()->cameraFollowsPlayer();
    // addPlayer looks the figure's mesh up in this set, so the files are loaded before a player
    // can be added.
    for (const char *file : AnimationFiles)
        m_animations->load(file);
    m_winTimer->setSingleShot(true);
    m_winTimer->setInterval(WinDelayMs);
    connect(m_winTimer, &FrameTimer::timeout, this, &GameDrawable::playWinAnimation);
    connect(GameStateMachine::instance(), &GameStateMachine::stateChanged, this, &GameDrawable::gameStateChanged);
}

GameDrawable::~GameDrawable()
{
    // Deleting a QThread that still runs is fatal, so the loader is told to stop and waited for.
    // The pointer is null once the loader's signal was handled or the thread object is gone.
    if (m_loader) {
        m_loader->abort();
        m_loader->wait();
        delete m_loader.data();
    }
    removeAllPlayers();
    unloadLevel();
    m_items->deleteFuseEmitters();
    qDeleteAll(m_extraExplosions);
    delete m_items;
    m_animations->clearAll();
    delete m_winTimer;
    delete m_blendQuad;
    delete m_detonations;
    delete m_shroomFilter;
    delete m_shroomFade;
    delete m_invisibility;
    delete m_deathParticles;
    delete m_infectedParticles;
    delete m_invincibility;
    delete m_ribbons;
    delete m_starTalers;
}

void GameDrawable::initialize()
{
    FileStream::addSearchPath("data/effects/spherefragments/shaders");
    ExtraExplosion::initializeTextures();
    ExtraReveal::initialize();
    FuseParticle::initialize();
    m_detonations = new DetonationManager;
    m_detonations->initialize();
    m_nameDisplay = new GamePlayerNameDisplay(this);
    m_nameDisplay->initialize();
    m_playbackDisplay = new GamePlaybackDisplay(this);
    m_playbackDisplay->initialize();
    m_blendQuad = new BlendQuad;
    m_shroomFilter = new ShroomFilter;
    m_shroomFilter->initialize();
    m_shroomFade = new ShroomFade;
    m_invisibility = new InvisibilityEffect;
    // A level may have been adopted before this effect existed; levelFinished then had nothing to
    // give the scene to, so it is passed on here.
    m_invisibility->setPlayerScene(m_playerScene);
    m_deathParticles = new DeathParticles;
    m_infectedParticles = new InfectedParticles;
    m_invincibility = new InvincibilityEffect;
    m_ribbons = new RibbonAnimationFactory;
    m_ribbons->initialize();
    m_starTalers = new StarTalersFactory;
    m_starTalers->initialize();
    LensFlareFactory::instance()->initialize();
    if (m_device)
        m_device->useShader(0);
}

// Map items -------------------------------------------------------------------

void GameDrawable::createMapItem(MapItem *item)
{
    // The start time is on the same clock that animateItems is later given.
    m_items->create(item, m_lastAnimateTime);
}

void GameDrawable::removeMapItem(MapItem *item)
{
    m_items->remove(item);
}

void GameDrawable::destroyMapItem(MapItem *item, float flameCount)
{
    m_items->destroy(item, flameCount);
}

void GameDrawable::shakeBlock(MapItem *item)
{
    m_items->shake(item);
}

void GameDrawable::setMapItemPosition(MapItem *item, float x, float y, float z)
{
    m_items->setPosition(item, x, y, z);
}

void GameDrawable::extraRemoved(int x, int y, bool destroyed, Constants::ExtraType extra, int playerId)
{
    // A destroyed extra explodes in its cell; one that went without being destroyed gives a burst
    // of star talers instead.
    if (destroyed) {
        auto *explosion = new ExtraExplosion;
        // The centre of the cell, with y running opposite to the grid's: cell (3, 2) gives (3.5,
        // -2.5).
        explosion->setPosition(Vector(float(x) + 0.5f, -(float(y) + 0.5f), 0.0f));
        explosion->setRed(true);
        explosion->start();
        // The list owns the explosion. paintExtraEffects deletes it once it has finished, the
        // destructor if it never does.
        m_extraExplosions.append(explosion);
    } else if (m_starTalers) {
        m_starTalers->addBurst(float(x), float(y), extra);
    }
    // -1 means that no player took part, so nobody flashes.
    if (playerId == -1)
        return;
    if (PlayerItem *player = m_players.value(playerId))
        player->setFlash(1.0f);
}

void GameDrawable::addDetonation(int x, int y, int up, int down, int left, int right, float intense)
{
    // The square root flattens strong blasts: intensity 4 gives 0.15 * 2 = 0.3, and from about
    // 11.1 on the cap of 0.5 holds. Negative input counts as 0, since its root would be NaN.
    const float a = std::min(0.15f * std::sqrt(std::max(intense, 0.0f)), 0.5f);
    // Blasts do not add up. The strongest one sets the amplitude, and a weaker one leaves a
    // running shake as it is.
    if (m_shakeAmplitude < a)
        m_shakeAmplitude = a;
    if (m_detonations)
        m_detonations->addDetonation(x, y, up, down, left, right);
}

void GameDrawable::clear()
{
    m_items->removeAll();
    if (m_detonations)
        m_detonations->clear();
}

// Field, scale and level -----------------------------------------------------------

void GameDrawable::setPlayfieldScale(float xScale, float yScale)
{
    // Both scales must be non-zero. The inverses are stored, so 2 becomes 0.5, and they outlast a
    // level change: levelFinished applies them to the next level's scenes.
    m_inverseScaleX = 1.0f / xScale;
    m_inverseScaleY = 1.0f / yScale;
    applyPlayfieldScale();
}

void GameDrawable::setPlayfieldScale(float xScale)
{
    setPlayfieldScale(xScale, 1.0f);
}

void GameDrawable::setPlayfieldScale()
{
    setPlayfieldScale(1.0f, 1.0f);
}

void GameDrawable::applyPlayfieldScale()
{
    Matrix scale;
    // There is no separate z scale; z follows x. The level scene is not scaled, only items and
    // figures are.
    scale.makeScale(m_inverseScaleX, m_inverseScaleY, m_inverseScaleX);
    if (m_itemScene)
        m_itemScene->setViewMatrix(scale);
    if (m_playerScene)
        m_playerScene->setViewMatrix(scale);
}

void GameDrawable::setPlayfieldSize(int width, int height)
{
    m_items->setFieldSize(width, height);
}

void GameDrawable::loadLevel(QString level)
{
    // Returns before the level is there. Until levelFinished runs there are no scenes, and a
    // player added in that time is recorded but gets no mesh.
    qDebug("GameDrawable::loadLevel: loading %s", qPrintable(level));
    emit levelLoadingStarted(level);
    m_items->clearGrid();
    // Has to precede unloadLevel: the figures' meshes are registered with materials of the level
    // that is about to go.
    removeAllPlayers();
    unloadLevel();
    m_levelPath = QString("data/%1").arg(level);
    auto *loader = new LevelLoadingThread(m_levelPath);
    // The thread class has a finished signal that carries the path, besides the plain one of
    // QThread; qOverload picks the former.
    connect(loader, qOverload<const QString &>(&LevelLoadingThread::finished), this, &GameDrawable::levelFinished);
    connect(loader, &LevelLoadingThread::unreadable, this, &GameDrawable::levelFailed);
    // The thread object deletes itself after its run, so levelFinished has to take the level out
    // of it and must not keep the loader.
    connect(loader, &QThread::finished, loader, &QObject::deleteLater);
    // From here on awaitedLoader turns down the signals of any earlier loader, because the sender
    // no longer matches.
    m_loader = loader;
    loader->start(QThread::InheritPriority);
}

void GameDrawable::unloadLevel()
{
    clear();
    // The level's materials go with it: nothing may keep pointing at them.
    if (m_deathParticles)
        m_deathParticles->clear();
    if (m_infectedParticles)
        m_infectedParticles->clear();
    if (m_invincibility)
        m_invincibility->clear();
    if (m_invisibility) {
        m_invisibility->clear();
        m_invisibility->setPlayerScene(nullptr);
    }
    // The views release what they hold of the level while it still exists; the delete comes after.
    // With no level loaded the delete of null does nothing.
    m_items->releaseLevel();
    delete m_level;
    m_level = nullptr;
    m_itemScene = m_levelScene = m_playerScene = nullptr;
}

void GameDrawable::levelFinished(const QString &levelPath)
{
    (void)levelPath;
    LevelLoadingThread *loader = awaitedLoader();
    if (!loader)
        return;
    if (m_level)
        unloadLevel();
    // The result may be null. The scenes then stay null, yet levelLoaded is still emitted.
    m_level = loader->takeLevel();
    if (m_level) {
        m_itemScene = m_level->itemScene();
        m_levelScene = m_level->levelScene();
        m_playerScene = m_level->playerScene();
        if (m_invisibility)
            m_invisibility->setPlayerScene(m_playerScene);
        // The new scenes have not seen a scale that was set before or during loading.
        applyPlayfieldScale();
        m_items->adoptLevel(m_level);
    }
    emit levelLoaded(m_levelPath);
}

void GameDrawable::levelFailed(const QString &levelPath)
{
    // The call also clears the pending loader, so pendingLoader is already null when
    // levelUnreadable goes out. The old level was dropped by loadLevel, so the arena stays empty.
    if (awaitedLoader())
        emit levelUnreadable(Level::levelTitle(LevelFactory::typeForPath(levelPath)));
}

LevelLoadingThread *GameDrawable::awaitedLoader()
{
    // A loader that finished before a newer load aborted it is not adopted.
    auto *loader = qobject_cast<LevelLoadingThread *>(sender());
    // sender() is null when a slot is called directly and not through a signal, so such a call
    // adopts nothing.
    if (!loader || loader != m_loader)
        return nullptr;
    m_loader = nullptr;
    return loader;
}

// Players ---------------------------------------------------------------------

Material *GameDrawable::playerMaterial(int colour) const
{
    // Colour 1 is material 0 and colour 10 is material 9. A scene with only 4 materials gives null
    // for colour 5 and above.
    if (!m_playerScene || colour < 1 || colour > PlayerColours || colour > m_playerScene->materialCount())
        return nullptr;
    return m_playerScene->material(colour - 1);
}

Material *GameDrawable::itemShadowMaterial() const
{
    return m_level ? m_level->itemShadowMaterial() : nullptr;
}

void GameDrawable::addPlayer(int id, QString nick, Constants::Color colour)
{
    // A known id is brought back to life and keeps its nick, colour and mesh; the arguments passed
    // now are dropped.
    if (PlayerItem *existing = m_players.value(id)) {
        qWarning("GameDrawable::addPlayer: player already exists");
        existing->setDead(false);
        return;
    }
    auto *player = new PlayerItem(id, nick, colour);
    // Inserted before the mesh is looked up, so a player without one still receives positions and
    // speeds and counts when a winner is sought.
    m_players.insert(id, player);
    Node *source = m_animations->findSkeletonNode("fuseling");
    if (!source || source->type() != Node::MeshType || !m_playerScene || colour < 1 || colour > PlayerColours) {
        qWarning("GameDrawable::addPlayer: mesh not found");
        return;
    }
    // Each figure gets its own copy of the shared mesh, placed in the player scene, with a pose
    // created for it.
    auto *mesh = new Mesh(*static_cast<Mesh *>(source), m_playerScene);
    mesh->setPose(m_animations->createPose());
    mesh->setActive(true);
    Material *material = playerMaterial(colour);
    player->setMesh(mesh, material);
    // The mesh is registered with its colour material and, below, with the item shadow material.
    // removeAllPlayers has to undo both. The colour material is null when the scene has too few
    // materials.
    if (material)
        material->addMesh(mesh);
    if (Material *shadow = itemShadowMaterial())
        shadow->addMesh(mesh);
}

void GameDrawable::removeAllPlayers()
{
    if (m_level)
        m_level->clearCameraTargets();
    // The effect was started with the player items themselves, so it is cleared before they are
    // deleted.
    if (m_invisibility)
        m_invisibility->clear();
    for (PlayerItem *player : std::as_const(m_players)) {
        // The materials outlive the figures here, so each mesh is taken out of both before its
        // player goes.
        if (Mesh *mesh = player->mesh()) {
            if (player->material())
                player->material()->removeMesh(mesh);
            if (Material *shadow = itemShadowMaterial())
                shadow->removeMesh(mesh);
        }
        delete player;
    }
    m_players.clear();
}

void GameDrawable::stopStatusEffects(PlayerItem *player)
{
    if (m_infectedParticles)
        m_infectedParticles->stop(player->material());
    if (m_invincibility)
        m_invincibility->stop(player->material());
    if (m_invisibility)
        m_invisibility->stop(player);
    // The fade is started only for the player's own figure, so the cure or death of someone else
    // must not end it.
    if (player->id() == m_ownPlayerId && m_shroomFade && m_shroomFade->isActive())
        m_shroomFade->stop();
}

void GameDrawable::removePlayer(int id)
{
    // The dead player stays in the map: the figure still has to play its death, and the count
    // below compares the living with all who took part.
    if (PlayerItem *player = m_players.value(id)) {
        player->die();
        stopStatusEffects(player);
    }
    int alive = 0;
    for (PlayerItem *p : std::as_const(m_players))
        alive += p->isDead() ? 0 : 1;
    // With two players, one death leaves alive at 1 and starts the timer. A lone player's death
    // does not, as the map then holds only one. The flag keeps later calls from restarting the
    // delay.
    if (m_players.size() > 1 && alive == 1 && !m_winScheduled) {
        m_winScheduled = true;
        m_winTimer->start(WinDelayMs);
    }
}

void GameDrawable::playWinAnimation()
{
    for (PlayerItem *player : std::as_const(m_players)) {
        // Tested again because the survivor may have died during the two seconds of the delay.
        if (!player->isDead())
            player->win();
    }
}

void GameDrawable::setPlayerPosition(int id, float x, float y, float dir)
{
    if (PlayerItem *player = m_players.value(id)) {
        // The figure's heading is a quarter turn ahead of the game's direction: dir 0 becomes
        // about 1.57.
        player->setHeading(dir + HalfPi);
        player->setPosition(x, y);
    }
}

void GameDrawable::setPlayerSpeed(int id, float dx, float dy, float da)
{
    (void)da;
    // Only the length of the velocity counts, so (3, 4) gives 5. The direction comes from
    // setPlayerPosition.
    if (PlayerItem *player = m_players.value(id))
        player->setSpeed(std::sqrt(dx * dx + dy * dy));
}

void GameDrawable::setPlayerId(int id)
{
    m_ownPlayerId = id;
}

void GameDrawable::playerInfected(int id, Constants::SkullType skull, int infectorId, int extraX, int extraY)
{
    PlayerItem *player = m_players.value(id);
    if (!player)
        return;
    const bool own = id == m_ownPlayerId;
    switch (skull) {
    case Constants::SkullMushroom:
        if (m_infectedParticles)
            m_infectedParticles->start(player->material());
        // Everyone sees the particles on the figure, but the fade alters the whole picture and so
        // runs for the own player only.
        if (own && m_shroomFade)
            m_shroomFade->start();
        break;
    case Constants::SkullInvisible:
        if (m_invisibility)
            m_invisibility->start(player);
        break;
    case Constants::SkullInvulnerable:
        // The ribbon appears at the extra's cell, and only when infectorId is -1, that is, when no
        // other player passed the effect on.
        if (infectorId == -1 && m_ribbons)
            m_ribbons->addRibbon(float(extraX), float(extraY));
        if (m_invincibility)
            m_invincibility->start(player->material());
        break;
    case Constants::SkullCured: stopStatusEffects(player); break;
    // Skulls without a case of their own show nothing but the infection particles.
    default:
        if (m_infectedParticles)
            m_infectedParticles->start(player->material());
        break;
    }
}

// Visibility, state, input -------------------------------------------------------

void GameDrawable::stopPlayerEffects()
{
    if (m_deathParticles)
        m_deathParticles->clear();
    if (m_infectedParticles)
        m_infectedParticles->clear();
    if (m_invincibility)
        m_invincibility->clear();
    m_items->deleteFuseEmitters();
    // The flag has to fall together with the timer. Left set, it would keep removePlayer from
    // scheduling the win of the next round.
    m_winScheduled = false;
    m_winTimer->stop();
}

void GameDrawable::setVisible(bool visible)
{
    if (visible) {
        m_sceneClock = 0;
        // The next animate takes its own time as the starting point, so the time spent hidden does
        // not arrive as one huge step.
        m_firstFrame = true;
        removeAllPlayers();
        if (m_level)
            m_level->reset();
        displayPlayerNames();
    } else {
        stopPlayerEffects();
    }
    Drawable::setVisible(visible);
}

void GameDrawable::gameStateChanged()
{
    if (GameStateMachine::instance()->getState() == Constants::GameStopped)
        stopPlayerEffects();
}

void GameDrawable::keyPressEvent(QKeyEvent *event)
{
    // Tab shows the names and is still passed on to the listeners like any other key.
    if (event->key() == TabKey)
        displayPlayerNames();
    emit keyPressed(event);
}

void GameDrawable::displayPlayerNames()
{
    if (m_nameDisplay)
        m_nameDisplay->start();
}

void GameDrawable::keyReleaseEvent(QKeyEvent *event)
{
    emit keyReleased(event);
}

// Frame -----------------------------------------------------------------------

void GameDrawable::animate(float t)
{
    // Detonations are given the absolute time, divided by 62.5, while the effects further down get
    // the step since the last call.
    if (m_detonations)
        m_detonations->update(t / 62.5f);
    // Makes the first step 0, whatever time the clock has reached.
    if (m_firstFrame) {
        m_lastAnimateTime = t;
        m_firstFrame = false;
    }
    const float dt = t - m_lastAnimateTime;
    m_lastAnimateTime = t;
    m_sceneClock += dt * SceneClockRate;
    // Fades by 0.01 per time unit and stops at 0: an amplitude of 0.3 is gone after 30 units
    // without a new blast.
    m_shakeAmplitude = m_shakeAmplitude > dt * 0.01f ? m_shakeAmplitude - dt * 0.01f : 0.0f;
    FuseParticle::update(dt);
    m_items->animateItems(t);
    for (PlayerItem *player : std::as_const(m_players))
        player->animate(t, dt);
    m_items->animateDebris(dt);
    if (m_level)
        m_level->update(dt);
    if (m_deathParticles)
        m_deathParticles->update(dt);
    if (m_infectedParticles)
        m_infectedParticles->update(dt);
    if (m_invincibility)
        m_invincibility->update(dt);
    m_items->animateSkulls(t);
}

void GameDrawable::advanceStoneShakes()
{
    // Covers the time animated since the last paint, however many animate calls that took: 20
    // units advance the shakes by 0.3. A repeated paint with no animate between advances them by
    // 0.
    m_items->advanceShakes((m_lastAnimateTime - m_previousPaintTime) * 0.015f);
}

void GameDrawable::replaceDeadFigures()
{
    for (PlayerItem *player : std::as_const(m_players)) {
        Mesh *mesh = player->mesh();
        // Hidden geometry marks a figure that was already replaced, so its particles are spawned
        // only once. The offset must be past DeathEnd, not just at it.
        if (!player->isDead() || !mesh || mesh->timeOffset() <= DeathEnd || mesh->geometryCount() == 0
            || !mesh->geometry(0)->isVisible())
            continue;
        if (m_deathParticles)
            m_deathParticles->spawn(playerMaterial(player->colour()));
        mesh->geometry(0)->setVisible(false);
    }
}

void GameDrawable::addCameraTargets()
{
    // Uses m_level without a test, so a level has to be present; paint calls it only then.
    FuselingClient *client = FuselingClient::instance();
    if (!client)
        return;
    QMap<int, PlayerInfo *> *infos = client->playerInfoMap();
    if (HeadlessIntegration::count() > 0) {
        for (PlayerInfo *info : std::as_const(*infos)) {
            // With headless players about, the camera follows each of them as well as the own
            // player.
            if (HeadlessIntegration::isHeadlessPlayer(info->getId()) || info->getId() == client->ownPlayerId())
                m_level->addCameraTarget(info);
        }
    } else if (PlayerInfo *own = client->ownPlayerInfo()) {
        m_level->addCameraTarget(own);
    }
    // Reached when no own player is known, or no id matched above; the camera then follows
    // everybody.
    if (m_level->hasNoCameraTargets()) {
        for (PlayerInfo *info : std::as_const(*infos))
            m_level->addCameraTarget(info);
    }
}

// Each scene goes to the driver once it is drawn: a driver rasterizing on
// threads of its own then fills one scene's pixels while it takes in the next,
// above all the figures' many small triangles, which cost it more to set up
// than to fill.
void GameDrawable::renderScenes(const Matrix &view, FrameBuffer *fb)
{
    // Only the level scene gets the running scene clock; items and figures are rendered at 0.
    m_levelScene->render(m_sceneClock, view);
    glFlush();
    m_itemScene->render(0, view);
    glFlush();
    if (!m_playerScene)
        return;
    // Has to come after level and items are drawn, as the copy taken here holds only what is in
    // the buffer by now.
    if (fb)
        showSceneThroughInvisibleFigures(fb);
    m_playerScene->render(0, view);
}

// The resolve texture is a copy of what fb holds so far, not fb's own colour
// texture, so the figures can sample it while fb stays the target.
void GameDrawable::showSceneThroughInvisibleFigures(FrameBuffer *fb)
{
    if (m_playerScene->materialCount() <= InvisibilityMaterialIndex)
        return;
    auto *invisibility = dynamic_cast<InvisibilityMaterial *>(m_playerScene->material(InvisibilityMaterialIndex));
    // The copy is made only when some geometry uses the material, which spares the cost in frames
    // without invisible figures.
    if (invisibility && (invisibility->bufferCount() > 0 || invisibility->pendingGeometryCount() > 0))
        invisibility->setTexture(fb->resolveTexture());
}

void GameDrawable::paint()
{
    const float now = GlobalTime::currentTime();
    MainDrawable *window = MainDrawable::instance();
    FrameBuffer *fb = window ? window->frameBuffer(0) : nullptr;
    // Paired with the pop near the end of this method. A return added between the two would leave
    // the stack unbalanced.
    FrameBuffer::push(nullptr);
    if (m_invisibility)
        m_invisibility->update(now);
    // Scales the radius with the buffer, so the blur looks alike at each size: 30 at a width of
    // 1920, 15 at 960.
    if (m_invincibility && fb)
        m_invincibility->setBlurRadius(float(fb->width()) * 30.0f / 1920.0f);
    if (fb)
        fb->bind();
    if (m_level)
        m_level->drawBackground();
    const float dt = m_lastAnimateTime - m_previousPaintTime;
    advanceStoneShakes();

    int width = 0, height = 0;
    fieldSize(width, height);
    m_shakeX = m_shakeY = 0;
    if (m_cameraShakes) {
        // A field 19 wide shakes at 0.66 of the strength. At the top amplitude of 0.5 the offset
        // reaches 0.25 units, or 0.165 on such a field.
        const float k = width == 19 ? 0.66f : 1.0f;
        m_shakeX = std::sin(now * 71.0f) * 0.5f * m_shakeAmplitude * k;
        m_shakeY = std::sin(now * 113.0f) * 0.5f * m_shakeAmplitude * k;
    }
    Matrix view;
    if (m_level) {
        // The targets must be known before stepCamera moves the camera, and the matrix is read
        // only after that move.
        m_level->setupCamera(float(width), float(height), dt);
        addCameraTargets();
        m_level->stepCamera();
        view = m_level->viewMatrix(m_sceneClock);
    }
    Matrix shake;
    shake.makeTranslation(m_shakeX, m_shakeY, 0);
    // The shake stays outside the level's camera, so offsets do not build up from frame to frame.
    const Matrix m = shake * view;
    if (m_level && m_levelScene && m_itemScene)
        renderScenes(m, fb);
    if (m_detonations)
        m_detonations->render();
    // Runs after the scenes, so a figure is still drawn in this frame, and before
    // paintExtraEffects, which then renders the particles spawned here.
    replaceDeadFigures();
    paintExtraEffects(dt);
    if (m_nameDisplay && m_nameDisplay->isActive()) {
        m_nameDisplay->setPlayerData(m_players);
        m_nameDisplay->draw();
    }
    if (m_level)
        m_level->drawEffects();
    else
        qDebug("GameDrawable::paint: what?");
    // Works on a copy of the finished picture, so scene and effects have to be in the buffer, and
    // it has to happen before the release.
    if (fb)
        applyShroomFilter(fb, now);
    if (m_level && m_levelScene) {
        Matrix projection;
        m_levelScene->applyProjection(projection, m);
    }
    if (fb)
        fb->release();
    FrameBuffer::pop();
    // Waits for the release and the pop, because the buffer is now the source and no longer the
    // target. The flares and the playback display come later still and so escape the shroom
    // filter.
    if (fb)
        composite(fb);
    LensFlareFactory::instance()->render();
    if (m_playbackDisplay)
        m_playbackDisplay->draw(now);
    // Set last, since the step and the stone shakes above are measured from the old value.
    m_previousPaintTime = m_lastAnimateTime;
}

// The viewport may be a whole multiple of the frame buffer; one less than half
// the buffer would make that multiple 0, so it is at least 1.
void GameDrawable::applyShroomFilter(FrameBuffer *fb, float now)
{
    RenderDevice *device = RenderDevice::instance();
    // Sizes of 0 are turned away here because the scales below divide by them.
    if (!m_shroomFade || !m_shroomFade->isActive() || !m_shroomFilter || !device || fb->width() <= 0 || fb->height() <= 0)
        return;
    int x = 0, y = 0, vw = 0, vh = 0;
    device->viewport(&x, &y, &vw, &vh);
    // Rounds to the nearest whole multiple: 1920 over 960 gives 2 and u = 1, while 1000 over 640
    // also gives 2 but u = 1000 / 1280, about 0.78.
    const float kx = std::max(1.0f, std::floor(float(vw) / float(fb->width()) + 0.5f));
    const float ky = std::max(1.0f, std::floor(float(vh) / float(fb->height()) + 0.5f));
    const float u = float(vw) / (float(fb->width()) * kx);
    const float v = float(vh) / (float(fb->height()) * ky);
    m_shroomFade->update();
    m_shroomFilter->setIntensity(m_shroomFade->value());
    m_shroomFilter->setTime(now);
    m_shroomFilter->apply(unsigned(fb->resolveTexture()), u, v);
}

void GameDrawable::paintExtraEffects(float dt)
{
    MainDrawable *window = MainDrawable::instance();
    FrameBuffer *fb = window ? window->frameBuffer(0) : nullptr;
    // Multisampling is off only while the three particle effects are drawn, and is switched only
    // if the buffer has more than one sample.
    const bool multisampled = fb && fb->samples() > 1;
    if (multisampled)
        glDisable(GL_MULTISAMPLE);
    if (m_deathParticles)
        m_deathParticles->render();
    if (m_infectedParticles)
        m_infectedParticles->render();
    if (m_invincibility)
        m_invincibility->render();
    if (multisampled)
        glEnable(GL_MULTISAMPLE);
    // Runs backwards, so taking an entry out does not shift those still to be checked. Finished
    // explosions go before the rest are rendered.
    for (int i = m_extraExplosions.size() - 1; i >= 0; --i) {
        if (m_extraExplosions[i]->isFinished())
            delete m_extraExplosions.takeAt(i);
    }
    for (ExtraExplosion *explosion : std::as_const(m_extraExplosions))
        explosion->render(dt);
    m_items->renderReveals(dt);
    if (m_ribbons)
        m_ribbons->render(dt);
    if (m_starTalers)
        m_starTalers->render(dt);
    FuseParticle::render();
}

void GameDrawable::composite(FrameBuffer *scene)
{
    if (!m_blendQuad)
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The copy needs no blending or depth state, so it returns before any is changed.
    if (compositesByCopy(scene, viewport[2], viewport[3])) {
        scene->copyCornerToBound(viewport[0], viewport[1], viewport[2], viewport[3]);
        return;
    }
    // Without the depth test nothing already in the target can hide the quad. The blend function
    // then adds: 0.2 in the target and 0.5 in the scene give 0.7.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    m_blendQuad->draw(int(scene->colourTexture()), Quat(1, 1, 1, 1), 1.0f, Vector(0, 0, 0));
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Puts ordinary alpha blending back, so later drawing that merely enables blending does not
    // add.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The composite adds the scene's texels, sampled one to one, to the target.
// Onto the clear that the first drawable of a frame finds there, that sum is
// the texels themselves, which a framebuffer copy gives at a fraction of the cost.
bool GameDrawable::compositesByCopy(const FrameBuffer *scene, int width, int height) const
{
    const MainDrawable *window = MainDrawable::instance();
    // One failed condition means the quad: something already painted beneath, samples still to be
    // resolved, a float buffer, or a size that is not one to one.
    return window && window->paintsFirst(this) && scene->samples() <= 1 && !(scene->flags() & FrameBufferFloat)
           && width == scene->width() && height == scene->height();
}
