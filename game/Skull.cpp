/*
 * Places a copy of the template on its cell and, at each follow, poses the shared template and
 * takes its transformation.
 */
#include "game/Skull.h"

#include "engine/render/GlobalTime.h"

#include <cmath>

Skull::Skull(Mesh *source, int column, int row, Node *parent)
    : Mesh(*source, parent)
    , m_sourceMesh(source)
    , m_createdAt(GlobalTime::currentTime())
{
    setFrozen(true);
    setStartTime(0);
    m_placement.makeTranslation(float(column) + 0.5f, -(float(row) + 0.5f), 0.5f);
    setTransformation(source->transformation() * m_placement);
}

float Skull::animationTime(float seconds) const
{
    // A loop lasts 6 seconds: 7 seconds after creation, 22400 wraps to 3200.
    return std::fmod((seconds - m_createdAt) * UnitsPerSecond, LoopLength);
}

void Skull::follow(float seconds)
{
    m_sourceMesh->update(animationTime(seconds));
    setTransformation(m_sourceMesh->transformation() * m_placement);
}
