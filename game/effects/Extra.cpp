/*
 * Builds the mesh from its own copy of the item's geometry, then on each update sets the whole
 * transformation afresh from the clock, so no error builds up from frame to frame.
 */
#include "game/effects/Extra.h"

#include "engine/scene/Geometry.h"
#include "server/common/Random.h"

#include <cmath>

namespace {

constexpr float Pi = 3.14159265f;

} // namespace

Extra::Extra(int kind, Geometry *itemGeometry, float column, float row)
    : Mesh(nullptr)
    , m_kind(kind)
    , m_phase(float(Random::next() & 0xfff) * Pi / 2048.0f)
{
    if (itemGeometry) {
        auto *copy = new Geometry(*itemGeometry);
        copy->setOwner(this);
        addGeometry(copy);
    }
    setFrozen(true);
    // Rows run towards negative y, so column 3, row 2 centres on (3.5, -2.5).
    m_base.makeTranslation(column + 0.5f, -row - 0.5f, 0.0f);
    setTransformation(m_base);
}

Extra::~Extra() = default;

void Extra::update(float t)
{
    const float angle = std::sin(t * 0.04f + m_phase) * 0.9f;
    const float s = std::sin(t * 0.2f + m_phase) * 0.2f;
    Matrix scale, turn;
    scale.makeScale(0.9f - s, 1.0f, 0.9f + s);
    turn.makeRotationZ(angle);
    setTransformation(scale * turn * m_base);
}
