#pragma once

#include "engine/core/Matrix.h"
#include "engine/scene/Mesh.h"

// The figure of a skull extra: a copy of the item scene's skull, placed on its
// cell, playing the skull's turn from its own creation time.
class Skull : public Mesh
{
public:
    // One loop of the skull's animation and how long it takes on the clock.
    static constexpr float LoopLength = 19200.0f;
    static constexpr float UnitsPerSecond = 3200.0f;

    Skull(Mesh *source, int column, int row, Node *parent);

    Mesh *sourceMesh() const { return m_sourceMesh; }
    const Matrix &placement() const { return m_placement; }
    float createdAt() const { return m_createdAt; }
    // The animation time at clock time t (seconds x 62.5 x 0.016 = seconds).
    float animationTime(float seconds) const;
    // Poses the source at the skull's own time and takes its transformation.
    void follow(float seconds);

private:
    Mesh *m_sourceMesh;
    float m_createdAt;
    Matrix m_placement;
};
