#pragma once

#include <QMap>

class Material;
class Mesh;
class PlayerItem;
class SceneGraph;

// For 20 seconds a player's figure is also drawn by the player scene's
// invisibility material, its mesh parameter 1 ramping from 1 to -2 over the
// first 3 s and back over the last 3 s.
class InvisibilityEffect
{
public:
    static constexpr int MaterialIndex = 10;
    static constexpr float Duration = 20.0f;

    InvisibilityEffect();

    // The level's player scene; null before a level and once the level goes.
    void setPlayerScene(SceneGraph *scene) { m_playerScene = scene; }
    SceneGraph *playerScene() const { return m_playerScene; }

    void start(PlayerItem *player);
    void stop(PlayerItem *player);
    // now: seconds of the global clock.
    void update(float now);
    void clear();

    bool contains(PlayerItem *player) const { return m_starts.contains(player); }
    int count() const { return int(m_starts.size()); }
    // Mesh parameter 1 at c seconds after the start.
    static float parameterAt(float c);

private:
    Material *invisibilityMaterial() const;
    void removeMesh(PlayerItem *player);

    SceneGraph *m_playerScene;
    QMap<PlayerItem *, float> m_starts;
};
