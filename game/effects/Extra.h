#pragma once

#include "engine/core/Matrix.h"
#include "engine/scene/Mesh.h"

class Geometry;

// The mesh of one extra lying on a cell: it turns back and forth and breathes
// on the scene's clock, each extra out of step with the others.
class Extra : public Mesh
{
public:
    Extra(int kind, Geometry *itemGeometry, float column, float row);
    ~Extra() override;

    // t: the scene's animation time in frame units.
    void update(float t) override;

    int kind() const { return m_kind; }
    const Matrix &base() const { return m_base; }
    float phase() const { return m_phase; }

private:
    int m_kind;
    Matrix m_base;
    float m_phase;
};
