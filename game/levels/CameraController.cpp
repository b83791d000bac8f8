/*
 * Turns the players' positions into one smoothed point of the field and that point into a view
 * matrix. A round runs setup, addTarget for the players to follow, then step once: setup zeroes
 * the sums, addTarget fills them, and step divides them in place before feeding the filter.
 * viewMatrix reads the newest filter output without advancing it.
 */
#include "game/levels/CameraController.h"

#include "engine/render/GlobalTime.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "server/world/PlayerInfo.h"

#include <cmath>

namespace {
const float StepSeconds = 1.0f / 60.0f;
// A second-order low-pass at 60 steps per second whose gain at rest is 1.
const float B0 = 0.0010514335f;
const float B1 = 0.002102867f;
const float B2 = 0.0010514335f;
const float A1 = 1.929169774f;
const float A2 = -0.9333755374f;
const float Pi = 3.14159265358979f;
} // namespace

CameraController::CameraController(Node *camera, Node *upper, Node *lower)
    : m_inverseWidth(0.0f)
    , m_inverseHeight(0.0f)
    , m_cameraNode(camera)
    , m_upperNode(upper)
    , m_lowerNode(lower)
    , m_lastStepTime(GlobalTime::currentTime())
    , m_decay(0.0f)
    , m_count(0)
{
    // Past inputs and outputs start equal, so the filter begins at rest in the field's centre.
    m_sum[0] = m_sum[1] = 0.0f;
    for (auto &in : m_input)
        in[0] = in[1] = 0.5f;
    for (auto &out : m_output)
        out[0] = out[1] = 0.5f;
}

void CameraController::setup(float width, float height, float dt)
{
    // Without a field there is nothing to normalise by: no target counts then.
    m_inverseWidth = width > 0.0f ? 1.0f / width : 0.0f;
    m_inverseHeight = height > 0.0f ? 1.0f / height : 0.0f;
    m_decay = dt * 0.25f;
    m_count = 0;
    m_sum[0] = m_sum[1] = 0.0f;
}

void CameraController::addTarget(PlayerInfo *player)
{
    if (!player || m_inverseWidth == 0.0f || m_inverseHeight == 0.0f)
        return;
    // A player met for the first time counts in full. Later calls take m_decay off while the
    // player is killed: a dt of 0.02 gives 0.005, so about 200 calls bring the weight from 1 to 0.
    // The entry stays in the map at 0, which keeps the player from being inserted again at 1.
    float w = 1.0f;
    auto entry = m_weights.find(player);
    if (entry == m_weights.end()) {
        m_weights.insert(player, 1.0f);
    } else if (player->isKilled()) {
        *entry = std::max(0.0f, *entry - m_decay);
        w = *entry;
        if (w == 0.0f)
            return;
    }
    m_sum[0] += player->getX() * m_inverseWidth * w;
    m_sum[1] += player->getY() * m_inverseHeight * w;
    ++m_count;
}

void CameraController::clearTargets()
{
    m_weights.clear();
    m_count = 0;
}

void CameraController::step()
{
    const float now = GlobalTime::currentTime();
    if (m_count > 0) {
        const float k = 1.0f / float(m_count);
        m_sum[0] *= k;
        m_sum[1] *= k;
    }
    // Time short of a whole step is kept for the next call: 0.04 s gives two steps and leaves
    // about 0.007 s.
    while (m_lastStepTime + StepSeconds <= now) {
        filterStep();
        m_lastStepTime += StepSeconds;
    }
}

void CameraController::filterStep()
{
    // Inputs move oldest first, and y is computed before the outputs move; otherwise a sample
    // would be overwritten while still needed.
    for (int c = 0; c < 2; ++c) {
        m_input[2][c] = m_input[1][c];
        m_input[1][c] = m_input[0][c];
        m_input[0][c] = m_sum[c];
        const float y = B0 * m_input[0][c] + B1 * m_input[1][c] + B2 * m_input[2][c] + A1 * m_output[0][c]
            + A2 * m_output[1][c];
        m_output[1][c] = m_output[0][c];
        m_output[0][c] = y;
    }
}

float CameraController::blendFactor(float time)
{
    if (time < BlendStart)
        return 0.0f;
    if (time >= BlendEnd)
        return 1.0f;
    // Halfway, at 15200, a is 0.5 and w is 0.5, so the result is 0.25: squaring holds the rail
    // camera back at first.
    const float a = (time - BlendStart) / (BlendEnd - BlendStart);
    const float w = 0.5f - 0.5f * std::cos(a * Pi);
    return w * w;
}

Matrix CameraController::viewMatrix(float time)
{
    Matrix v;
    float s = 1.0f;
    if (m_cameraNode) {
        m_cameraNode->update(time);
        if (m_cameraNode->type() == Node::CameraType)
            s = 1.0f / (std::tan(static_cast<Camera *>(m_cameraNode)->fov() * 0.5f) * 0.75f);
        v = m_cameraNode->transformation();
    }
    if (m_upperNode && m_lowerNode) {
        // A filtered x of 0.5 puts both rails at time 8000.
        const float railTime = m_output[0][0] * RailLength;
        m_upperNode->update(railTime);
        m_lowerNode->update(railTime);
        const Matrix rail = Matrix::lerp(m_upperNode->transformation(), m_lowerNode->transformation(), m_output[0][1]);
        if (time >= BlendEnd)
            v = rail;
        else if (time >= BlendStart)
            v = Matrix::lerp(v, rail, blendFactor(time));
    }
    // The zoom follows the intro camera's field of view even once the rail camera has taken over:
    // pi/2 gives 1 / 0.75, about 1.33.
    Matrix zoom;
    zoom.makeScale(s, s, 1.0f);
    return v.rigidInverse() * zoom;
}
