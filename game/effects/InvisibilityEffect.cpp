/*
 * Fades players in and out of invisibility by adding their mesh to one material of the player
 * scene and driving mesh parameter 1 from the time since start(). update() moves the parameter
 * and, once Duration has passed, resets it and takes the mesh out again; stop() does the removal
 * early. Players are plain pointers that update() follows, so one must be stopped before it is
 * destroyed.
 */
#include "game/effects/InvisibilityEffect.h"

#include "engine/render/GlobalTime.h"
#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/PlayerItem.h"

InvisibilityEffect::InvisibilityEffect()
    : m_playerScene(nullptr)
{
}

Material *InvisibilityEffect::invisibilityMaterial() const
{
    if (!m_playerScene || m_playerScene->materialCount() <= MaterialIndex)
        return nullptr;
    return m_playerScene->material(MaterialIndex);
}

void InvisibilityEffect::start(PlayerItem *player)
{
    if (!player || m_starts.contains(player))
        return;
    Material *material = invisibilityMaterial();
    if (!material || !player->mesh())
        return;
    // Recorded after the checks, so a start without material or mesh can be tried again later.
    m_starts.insert(player, GlobalTime::currentTime());
    material->addMesh(player->mesh());
}

void InvisibilityEffect::removeMesh(PlayerItem *player)
{
    Material *material = invisibilityMaterial();
    if (material && player->mesh())
        material->removeMesh(player->mesh());
}

void InvisibilityEffect::stop(PlayerItem *player)
{
    if (!m_starts.contains(player))
        return;
    removeMesh(player);
    m_starts.remove(player);
}

// Runs from 1 down to -2 over the first 3 units, holds until 17, then climbs back at the same
// rate: 18 gives -1 and 20 gives 1.
float InvisibilityEffect::parameterAt(float c)
{
    float v;
    if (c < 3.0f)
        v = c - 1.0f;
    else if (c <= 17.0f)
        v = 2.0f;
    else
        v = 2.0f - (c - 17.0f);
    return -v;
}

void InvisibilityEffect::update(float now)
{
    for (auto it = m_starts.begin(); it != m_starts.end();) {
        PlayerItem *player = it.key();
        const float c = now - it.value();
        Mesh *mesh = player->mesh();
        if (c < Duration) {
            if (mesh)
                mesh->setParameter(1, parameterAt(c));
            ++it;
            continue;
        }
        if (mesh)
            mesh->setParameter(1, 0.0f);
        removeMesh(player);
        it = m_starts.erase(it);
    }
}

void InvisibilityEffect::clear()
{
    // Works on a copy of the keys because stop() removes from m_starts.
    const QList<PlayerItem *> players = m_starts.keys();
    for (PlayerItem *player : players)
        stop(player);
}
