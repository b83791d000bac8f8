/*
 * Turns a figure's state into its mesh's transformation and pose. Position and heading can be set
 * before a mesh exists, since setMesh applies what was stored. Once per frame animate fades the
 * flash, lets advanceTime move the mesh's time and the idle weight, and then sets the pose from
 * them.
 */
#include "game/PlayerItem.h"

#include "engine/scene/AnimationSet.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"

#include <algorithm>

PlayerItem::PlayerItem(int id, const QString &nick, Constants::Color colour)
    : m_id(id)
    , m_colour(colour)
    , m_nick(nick)
    , m_mesh(nullptr)
    , m_material(nullptr)
    , m_position(0, 0, 0)
    , m_heading(0)
    , m_speed(0)
    , m_walkWeight(0)
    , m_idleWeight(0)
    , m_dead(false)
    , m_winning(false)
    , m_idleVariant(false)
    , m_flash(0)
{
}

PlayerItem::~PlayerItem()
{
    dropMesh();
}

void PlayerItem::setMesh(Mesh *mesh, Material *material)
{
    m_mesh = mesh;
    m_material = material;
    updateTransform();
}

void PlayerItem::dropMesh()
{
    // The pose is reached through the mesh, so it goes first.
    if (m_mesh)
        delete m_mesh->pose();
    delete m_mesh;
    m_mesh = nullptr;
}

void PlayerItem::setPosition(float x, float y)
{
    m_position = Vector(x, -y, 0);
    updateTransform();
}

void PlayerItem::setHeading(float angle)
{
    m_heading = angle;
    updateTransform();
}

void PlayerItem::updateTransform()
{
    if (!m_mesh)
        return;
    Matrix turn, scale, move;
    turn.makeRotationZ(m_heading);
    scale.makeScale(3, 3, 3);
    move.makeTranslation(m_position.x, m_position.y, 0);
    m_mesh->setFrozen(true);
    m_mesh->setTransformation(turn * scale * move);
}

void PlayerItem::setSpeed(float speed)
{
    m_speed = speed;
    // Speed 0.05 gives a pure walk (1), 0.075 half and half, 0.1 a pure run (0). A stop keeps the
    // last weight, so the gait does not change while idle fades in.
    if (speed > 0)
        m_walkWeight = 1.0f - (speed - 0.05f) * 20.0f;
}

void PlayerItem::die()
{
    m_dead = true;
    if (m_mesh)
        m_mesh->setTimeOffset(0);
}

void PlayerItem::win()
{
    m_winning = true;
    if (m_mesh)
        m_mesh->setTimeOffset(0);
}

void PlayerItem::animate(float time, float dt)
{
    AnimationSet &animations = AnimationSet::instance();
    (void)time;
    m_flash = std::max(0.0f, m_flash - dt * 0.05f);
    if (m_mesh)
        m_mesh->setParameter(0, m_flash);
    advanceTime(dt);
    if (!m_mesh || !m_mesh->pose())
        return;
    // Death wins over victory when both are set.
    if (m_dead)
        animations.setPoseParameters(m_mesh->pose(), Die, Die, 1.0f, Die, 0.0f);
    else if (m_winning)
        animations.setPoseParameters(m_mesh->pose(), Win, Win, 1.0f, Win, 0.0f);
    else
        animations.setPoseParameters(m_mesh->pose(), Walk, Run, 1.0f - m_walkWeight, Idle, m_idleWeight);
}

void PlayerItem::advanceTime(float dt)
{
    const bool standing = m_speed <= 0 && !m_dead && !m_winning;
    if (standing) {
        // Idle takes 10 units of dt to fade in from 0; on arrival the time jumps to one of two
        // starts, A first and then in turn.
        if (m_idleWeight < 1.0f) {
            m_idleWeight += dt * 0.1f;
            if (m_idleWeight >= 1.0f) {
                if (m_mesh)
                    m_mesh->setTimeOffset(m_idleVariant ? IdleStartB : IdleStartA);
                m_idleWeight = 1.0f;
                m_idleVariant = !m_idleVariant;
            }
        }
        return;
    }
    m_idleWeight = std::max(0.0f, m_idleWeight - dt * 0.2f);
    if (!m_mesh)
        return;
    float t = m_mesh->timeOffset() + (m_speed + 1.0f) * 100.0f * dt;
    // Walk and run loop: 3950 + 110 = 4060 becomes 60. Death and win run on without wrapping.
    if (!m_dead && !m_winning) {
        while (t > LocomotionCycle)
            t -= LocomotionCycle;
    }
    m_mesh->setTimeOffset(t);
}
