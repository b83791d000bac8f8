/*
 * Samples a node's matrix at even steps once, then answers any time from the samples. Sampling
 * moves the node and leaves it at the last sampled time.
 */
#include "engine/scene/BakedTransformation.h"

#include "engine/scene/Node.h"

#include <cmath>

BakedTransformation::BakedTransformation()
    : m_rate(0)
{
}

BakedTransformation::BakedTransformation(Node *node, float step)
    : m_rate(1.0f / step)
{
    int n = int(std::ceil(float(node->maxKeyFrame()) / step));
    if (n <= 0)
        n = 1;
    reset(n);
    for (int i = 0; i < n; ++i) {
        node->update(float(i) * step);
        append(node->transformation());
    }
}

Matrix BakedTransformation::matrixAt(float t) const
{
    const int n = count();
    if (n == 0)
        return Matrix();
    if (t <= 0)
        return (*this)[0];
    const float a = t * m_rate;
    // Guarantees that sample d + 1 exists below. At rate 0.02, t = 70 gives a = 1.4: samples 1 and
    // 2 mixed at 0.4.
    if (!(a < float(n - 1)))
        return (*this)[n - 1];
    const int d = int(std::floor(a));
    return Matrix::lerp((*this)[d], (*this)[d + 1], a - float(d));
}
