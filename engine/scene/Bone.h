#pragma once

#include "engine/core/List.h"
#include "engine/core/Matrix.h"
#include "engine/scene/Weight.h"

// A bone of a skin: the node that moves it (an index into the graph's nodes, or
// the pose slot once an animation set has taken it), the offset into the bone's
// frame and the weighted vertices.
class Bone
{
public:
    static constexpr int RecordBytes = 4 + 64 + 4;

    // Also reports vertices with more than three weights and weak weights.
    void read(Stream *stream);
    void write(Stream *stream) const;

    int nodeIndex = -1;
    Matrix offset;
    List<Weight> weights;

private:
    void reportWeights() const;
};
