#pragma once

#include "engine/core/Vector.h"
#include "server/common/Constants.h"

#include <QString>

class Material;
class Mesh;

// The view record of one figure: its mesh and colour material, where it stands
// and which of the idle, walk, run, death and win animations it shows.
class PlayerItem
{
public:
    // Animation numbers in the order the game scene loads the sets.
    enum Animation { Idle = 0, Walk = 1, Run = 2, Die = 3, Win = 4 };
    // Where a standing figure starts its idle animation, in turn.
    static constexpr float IdleStartA = 3167.0f;
    static constexpr float IdleStartB = 833.0f;
    static constexpr float LocomotionCycle = 4000.0f;

    PlayerItem(int id, const QString &nick, Constants::Color colour);
    ~PlayerItem();
    PlayerItem(const PlayerItem &) = delete;
    PlayerItem &operator=(const PlayerItem &) = delete;

    int id() const { return m_id; }
    Constants::Color colour() const { return m_colour; }
    const QString &nick() const { return m_nick; }

    // Takes the mesh over; the material draws it.
    void setMesh(Mesh *mesh, Material *material);
    Mesh *mesh() const { return m_mesh; }
    Material *material() const { return m_material; }
    // Deletes the mesh after it left its materials.
    void dropMesh();

    void setPosition(float x, float y);
    void setHeading(float angle);
    void setSpeed(float speed);
    void die();
    void win();
    void setDead(bool dead) { m_dead = dead; }
    bool isDead() const { return m_dead; }
    bool isWinning() const { return m_winning; }
    const Vector &position() const { return m_position; }
    float heading() const { return m_heading; }
    float speed() const { return m_speed; }
    float walkWeight() const { return m_walkWeight; }
    float idleWeight() const { return m_idleWeight; }
    void setFlash(float flash) { m_flash = flash; }
    float flash() const { return m_flash; }

    // Poses through the animation sets the figures share.
    void animate(float time, float dt);

private:
    void updateTransform();
    void advanceTime(float dt);

    int m_id;
    Constants::Color m_colour;
    QString m_nick;
    Mesh *m_mesh;
    Material *m_material;
    Vector m_position;
    float m_heading;
    float m_speed;
    float m_walkWeight;
    float m_idleWeight;
    bool m_dead;
    bool m_winning;
    bool m_idleVariant;
    float m_flash;
};
