#include "tools/figureassets/FigureMotion.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace FigureRig;

namespace {

constexpr float Pi = 3.14159265f;

// Angles as a figure moves: "forward" swings a limb towards -y, "out" lifts an
// arm sideways away from the body, a knee bends backwards. A positive x turn
// of the body or the head leans it forwards.
void leg(Pose &p, bool left, float forward, float knee)
{
    p[left ? HipL : HipR].x = -forward;
    p[left ? KneeL : KneeR].x = knee;
    // The sole stays parallel to the floor.
    p[left ? AnkleL : AnkleR].x = forward - knee;
}

void arm(Pose &p, bool left, float forward, float out, float elbow)
{
    JointPose &shoulder = p[left ? ShoulderL : ShoulderR];
    shoulder.x = -forward;
    shoulder.y = left ? -out : out;
    p[left ? ElbowL : ElbowR].x = -elbow;
}

// How far below the hip the ankle hangs for a leg so posed.
float reach(float forward, float knee)
{
    return Thigh * std::cos(forward) + Shin * std::cos(forward - knee);
}

// Lowers the pelvis so that the lower foot stands on the floor.
void plant(Pose &p, float reachL, float reachR)
{
    p[Pelvis].shift.z = std::max(reachL, reachR) - (Thigh + Shin);
}

float smooth(float a, float b, float x)
{
    const float t = std::min(std::max((x - a) / (b - a), 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}

// Poses at key times, eased from one to the next and held after the last.
struct Keyed
{
    int time;
    Pose pose;
};

Pose between(const std::vector<Keyed> &keys, int time)
{
    if (time <= keys.front().time)
        return keys.front().pose;
    for (size_t k = 1; k < keys.size(); ++k) {
        if (time > keys[k].time)
            continue;
        const float w = smooth(float(keys[k - 1].time), float(keys[k].time), float(time));
        Pose p;
        for (int j = 0; j < JointCount; ++j) {
            const JointPose &a = keys[k - 1].pose[size_t(j)], &b = keys[k].pose[size_t(j)];
            p[size_t(j)].x = a.x + (b.x - a.x) * w;
            p[size_t(j)].y = a.y + (b.y - a.y) * w;
            p[size_t(j)].z = a.z + (b.z - a.z) * w;
            p[size_t(j)].shift = a.shift + (b.shift - a.shift) * w;
        }
        return p;
    }
    return keys.back().pose;
}

Pose crouch(float arms)
{
    Pose p;
    leg(p, true, 0.55f, 1.1f);
    leg(p, false, 0.55f, 1.1f);
    plant(p, reach(0.55f, 1.1f), reach(0.55f, 1.1f));
    p[Body].x = 0.25f;
    arm(p, true, arms, 0.2f, 0.4f);
    arm(p, false, arms, 0.2f, 0.4f);
    return p;
}

Pose cheer(float out, float nod)
{
    Pose p;
    arm(p, true, 0.2f, out, 0.15f);
    arm(p, false, 0.2f, out, 0.15f);
    p[Head].x = nod;
    return p;
}

} // namespace

const char *FigureMotion::fileName(Animation animation)
{
    static const char *const names[AnimationCount] = {"player-idle.kmh", "player-walk.kmh", "player-run.kmh",
                                                      "player-die1.kmh", "player-win.kmh"};
    return names[animation];
}

Pose FigureMotion::pose(Animation animation, int time)
{
    const float phase = 2 * Pi * float(time % Length) / float(Length);
    switch (animation) {
    case Idle:
        return idle(phase);
    case Walk:
        return stride(phase, false);
    case Run:
        return stride(phase, true);
    case Die:
        return die(time);
    default:
        return win(time);
    }
}

// Looks left near 1000 and right near 3000, arms swaying, breathing.
Pose FigureMotion::idle(float phase)
{
    Pose p;
    p[Head].z = 0.45f * std::sin(phase);
    p[Head].x = 0.06f * std::cos(phase);
    p[Body].y = 0.05f * std::sin(phase);
    p[Body].shift.z = 0.002f * (1 + std::sin(2 * phase));
    arm(p, true, 0.05f, 0.14f + 0.08f * std::sin(phase), 0.25f + 0.1f * std::cos(phase));
    arm(p, false, 0.05f, 0.14f - 0.08f * std::sin(phase), 0.25f - 0.1f * std::cos(phase));
    return p;
}

// The left leg leads at 0, the right one at 2000; each knee bends while its
// leg swings forwards, the arms swing against the legs.
Pose FigureMotion::stride(float phase, bool running)
{
    const float swing = running ? 0.75f : 0.42f, lift = running ? 1.3f : 0.75f;
    const float stance = running ? 0.15f : 0.0f;
    const float forwardL = swing * std::cos(phase), forwardR = -forwardL;
    const float kneeL = stance + lift * std::max(0.0f, -std::sin(phase));
    const float kneeR = stance + lift * std::max(0.0f, std::sin(phase));
    Pose p;
    leg(p, true, forwardL, kneeL);
    leg(p, false, forwardR, kneeR);
    plant(p, reach(forwardL, kneeL), reach(forwardR, kneeR));
    p[Pelvis].z = 0.08f * std::sin(phase);
    p[Body].x = running ? 0.28f : 0.06f;
    const float arms = running ? 0.8f : 0.45f, elbow = running ? 1.3f : 0.35f;
    arm(p, true, -arms * std::cos(phase), 0.12f, elbow);
    arm(p, false, arms * std::cos(phase), 0.12f, elbow);
    return p;
}

// Jolts up with arms flung out, then topples onto its back, legs in the air.
Pose FigureMotion::die(int time)
{
    Pose rest;
    Pose jolt;
    jolt[Root].shift.z = 0.03f;
    jolt[Body].x = -0.3f;
    jolt[Head].x = -0.35f;
    arm(jolt, true, 0.3f, 1.5f, 0.2f);
    arm(jolt, false, 0.3f, 1.5f, 0.2f);
    leg(jolt, true, 0.2f, 0.4f);
    leg(jolt, false, -0.1f, 0.3f);
    Pose tipping = jolt;
    tipping[Root].x = -0.8f;
    tipping[Root].shift.z = 0.04f;
    Pose lying;
    // A quarter turn backwards about the feet; lifted by the torso's radius.
    lying[Root].x = -0.5f * Pi;
    lying[Root].shift = Vector(0, 0, 0.07f);
    lying[Head].x = 0.2f;
    arm(lying, true, 1.2f, 0.7f, 0.3f);
    arm(lying, false, 1.2f, 0.7f, 0.3f);
    leg(lying, true, 0.9f, 0.6f);
    leg(lying, false, 0.7f, 0.8f);
    return between({{0, rest}, {600, jolt}, {1400, jolt}, {2400, tipping}, {3400, lying}}, time);
}

// Crouches, jumps with arms up, lands and holds its arms up in a V.
Pose FigureMotion::win(int time)
{
    Pose rest;
    Pose jump;
    jump[Root].shift.z = 0.09f;
    leg(jump, true, 0.3f, 0.6f);
    leg(jump, false, 0.3f, 0.6f);
    arm(jump, true, 2.8f, 0.3f, 0.1f);
    arm(jump, false, 2.8f, 0.3f, 0.1f);
    jump[Head].x = -0.2f;
    return between({{0, rest}, {700, crouch(-0.5f)}, {1400, jump}, {2100, crouch(2.6f)}, {2800, cheer(2.4f, -0.25f)},
                    {3400, cheer(2.65f, -0.2f)}, {4000, cheer(2.4f, -0.25f)}},
                   time);
}
