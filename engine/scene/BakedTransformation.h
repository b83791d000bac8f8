#pragma once

#include "engine/core/Array.h"
#include "engine/core/Matrix.h"

class Node;

// A node's world matrix sampled every step time units over its animation;
// copies share the samples.
class BakedTransformation : public Array<Matrix>
{
public:
    BakedTransformation();
    BakedTransformation(Node *node, float step);

    float rate() const { return m_rate; }
    // Interpolated between neighbouring samples, held at both ends.
    Matrix matrixAt(float t) const;

private:
    float m_rate;
};
