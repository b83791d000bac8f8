#pragma once

#include "engine/core/Matrix.h"
#include "engine/render/Drawable.h"
#include "game/MapItemViews.h"
#include "game/levels/LevelLoadingThread.h"
#include "server/common/Constants.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class AnimationSet;
class BlendQuad;
class FrameBuffer;
class FrameTimer;
class GamePlaybackDisplay;
class GamePlayerNameDisplay;
class DetonationManager;
class FuseParticleEmitter;
class DeathParticles;
class InfectedParticles;
class ExtraExplosion;
class ExtraReveal;
class InvincibilityEffect;
class InvisibilityEffect;
class RibbonAnimationFactory;
class ShroomFade;
class ShroomFilter;
class StarTalersFactory;
class Dummy;
class Level;
class MapItem;
class Material;
class Node;
class PlayerItem;
class SceneGraph;
class Skull;

// The 3D arena: holds the level the loader built, turns the network client's
// signals about map items and players into scene nodes and figures, steers the
// level camera and draws the scene into the window's scene buffer.
class GameDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    static constexpr int TabKey = 0x01000001;
    // Scene-clock units per frame unit.
    static constexpr float SceneClockRate = 60.0f;
    // Past this offset a dead figure turns into particles.
    static constexpr float DeathEnd = 10000.0f;
    static constexpr int WinDelayMs = 2000;

    explicit GameDrawable(RenderDevice *device);
    ~GameDrawable() override;

    void initialize() override;
    void paint() override;
    void animate(float t) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void setVisible(bool visible) override;

    // What the tests and the overlays read.
    Level *level() const { return m_level; }
    // The loader whose level the scene waits for, null when none.
    LevelLoadingThread *pendingLoader() const { return m_loader; }
    GamePlayerNameDisplay *nameDisplay() const { return m_nameDisplay; }
    const QMap<int, PlayerItem *> &players() const { return m_players; }
    Node *itemNode(MapItem *item) const { return m_items->itemNode(item); }
    Skull *skull(MapItem *item) const { return m_items->skull(item); }
    bool isKnown(MapItem *item) const { return m_items->isKnown(item); }
    int knownItemCount() const { return m_items->knownItemCount(); }
    QList<MapItem *> knownItems() const { return m_items->knownItems(); }
    const QList<Dummy *> &debris() const { return m_items->debris(); }
    FuseParticleEmitter *fuseEmitter(MapItem *item) const { return m_items->fuseEmitter(item); }
    int fuseEmitterCount() const { return m_items->fuseEmitterCount(); }
    const QList<ExtraExplosion *> &extraExplosions() const { return m_extraExplosions; }
    const QList<ExtraReveal *> &extraReveals() const { return m_items->extraReveals(); }
    // The effects initialize creates; null before it.
    ShroomFade *shroomFade() const { return m_shroomFade; }
    DeathParticles *deathParticles() const { return m_deathParticles; }
    InfectedParticles *infectedParticles() const { return m_infectedParticles; }
    InvisibilityEffect *invisibility() const { return m_invisibility; }
    InvincibilityEffect *invincibility() const { return m_invincibility; }
    RibbonAnimationFactory *ribbons() const { return m_ribbons; }
    StarTalersFactory *starTalers() const { return m_starTalers; }
    const Map2d<MapItem> &grid() const { return m_items->grid(); }
    float shakeAmplitude() const { return m_shakeAmplitude; }
    float shakeOf(MapItem *item) const { return m_items->shakeOf(item); }
    bool isShaking(MapItem *item) const { return m_items->isShaking(item); }
    float sceneClock() const { return m_sceneClock; }
    bool isWinScheduled() const { return m_winScheduled; }
    int ownPlayerId() const { return m_ownPlayerId; }
    const QString &levelPath() const { return m_levelPath; }
    float inverseScaleX() const { return m_inverseScaleX; }
    float inverseScaleY() const { return m_inverseScaleY; }
    // The camera offset of the last paint, in world units.
    float shakeX() const { return m_shakeX; }
    float shakeY() const { return m_shakeY; }
    void setCameraShakes(bool on) { m_cameraShakes = on; }
    // Steps of the paint pass that need no GL: the stone shakes since the last
    // paint, and dead figures whose death has played out.
    void advanceStoneShakes();
    void replaceDeadFigures();
    // Mask of a cell's 3 x 3 neighbourhood holding grid items with nodes.
    int neighbourMask(int x, int y) const { return m_items->neighbourMask(x, y); }
    // Debris set by flame count and variant by flame direction.
    static int destructionSetFor(float flameCount) { return MapItemViews::destructionSetFor(flameCount); }
    static int variantFor(int direction) { return MapItemViews::variantFor(direction); }

signals:
    void keyPressed(QKeyEvent *event);
    void keyReleased(QKeyEvent *event);
    void levelLoadingStarted(QString path);
    void levelLoaded(QString path);
    // The level's title, for the player: its scenes could not be read.
    void levelUnreadable(QString title);
    void requestInit(Drawable *drawable);

public slots:
    void clear();
    void setPlayfieldScale(float xScale, float yScale);
    void setPlayfieldScale(float xScale);
    void setPlayfieldScale();
    void setPlayfieldSize(int width, int height);
    void createMapItem(MapItem *item);
    void removeMapItem(MapItem *item);
    void destroyMapItem(MapItem *item, float flameCount);
    void addDetonation(int x, int y, int up, int down, int left, int right, float intense);
    void loadLevel(QString level);
    void addPlayer(int id, QString nick, Constants::Color colour);
    void removePlayer(int id);
    void setPlayerPosition(int id, float x, float y, float dir);
    void setPlayerSpeed(int id, float dx, float dy, float da);
    void setPlayerId(int id);
    void setMapItemPosition(MapItem *item, float x, float y, float z);
    void extraRemoved(int x, int y, bool destroyed, Constants::ExtraType extra, int playerId);
    void shakeBlock(MapItem *item);
    void playerInfected(int id, Constants::SkullType skull, int infectorId, int extraX, int extraY);
    void displayPlayerNames();
    void levelFinished(const QString &levelPath);
    void levelFailed(const QString &levelPath);
    void playWinAnimation();
    void gameStateChanged();

private:
    // The loader that sent the signal, when it is the one still awaited; it is awaited no more.
    LevelLoadingThread *awaitedLoader();
    void removeAllPlayers();
    void unloadLevel();
    void applyPlayfieldScale();
    void stopPlayerEffects();
    void stopStatusEffects(PlayerItem *player);
    void paintExtraEffects(float dt);
    void applyShroomFilter(FrameBuffer *fb, float now);
    void addCameraTargets();
    void renderScenes(const Matrix &view, FrameBuffer *fb);
    void showSceneThroughInvisibleFigures(FrameBuffer *fb);
    void composite(FrameBuffer *scene);
    bool compositesByCopy(const FrameBuffer *scene, int width, int height) const;
    Material *playerMaterial(int colour) const;
    Material *itemShadowMaterial() const;

    Level *m_level;
    SceneGraph *m_itemScene;
    SceneGraph *m_levelScene;
    SceneGraph *m_playerScene;
    float m_lastAnimateTime;
    float m_previousPaintTime;
    QMap<int, PlayerItem *> m_players;
    MapItemViews *m_items;
    QList<ExtraExplosion *> m_extraExplosions;
    int m_ownPlayerId;
    float m_shakeAmplitude;
    QString m_levelPath;
    float m_inverseScaleX;
    float m_inverseScaleY;
    float m_sceneClock;
    bool m_firstFrame;
    bool m_winScheduled;
    bool m_cameraShakes;
    float m_shakeX;
    float m_shakeY;
    AnimationSet *m_animations;
    QPointer<LevelLoadingThread> m_loader;
    DetonationManager *m_detonations;
    ShroomFilter *m_shroomFilter;
    ShroomFade *m_shroomFade;
    InvisibilityEffect *m_invisibility;
    DeathParticles *m_deathParticles;
    InfectedParticles *m_infectedParticles;
    InvincibilityEffect *m_invincibility;
    RibbonAnimationFactory *m_ribbons;
    StarTalersFactory *m_starTalers;
    GamePlayerNameDisplay *m_nameDisplay;
    GamePlaybackDisplay *m_playbackDisplay;
    BlendQuad *m_blendQuad;
    FrameTimer *m_winTimer;
};
