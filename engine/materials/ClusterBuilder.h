#pragma once

#include "engine/materials/PlayerMaterialBase.h"

#include <map>
#include <vector>

class Geometry;

// Splits a skinned geometry's triangles greedily into clusters of at most 8
// bones: each step takes the triangle that brings the fewest new bone entries
// into the cluster being filled, and closes the cluster when the triangle's
// new bones no longer fit. A triangle needing more than 8 bones by itself is
// left out with a message.
class ClusterBuilder
{
public:
    using Cluster = PlayerMaterialBase::Cluster;

    explicit ClusterBuilder(Geometry *geometry);
    Array<Cluster *> build();

private:
    struct Choice
    {
        int triangle = -1;
        int fresh = 0;
        int shared = 0;
        int smallestCount = 1000;
    };

    Choice best(const Cluster &cluster) const;
    int distinctNew(const Cluster &cluster, int triangle) const;
    void add(Cluster &cluster, int triangle);
    void removeTriangle(int triangle);
    static void buildWeights(Cluster &cluster, const std::vector<std::vector<int>> &bones,
                             const std::vector<std::vector<float>> &weights);

    std::vector<unsigned short> m_remaining;
    std::vector<std::vector<int>> m_vertexBones;
    // The same bones numbered densely from 0, in order of first appearance.
    std::vector<std::vector<int>> m_vertexDense;
    std::vector<std::vector<float>> m_vertexWeights;
    std::map<int, int> m_denseOf;
    // Per dense bone, the vertices it weighs that no cluster holds yet.
    std::vector<int> m_boneVertices;
};
