/*
 * Splits a skinned mesh into clusters of triangles that each use at most MaxBones bones. The
 * constructor turns the per-bone weight lists into per-vertex lists, and build then greedily moves
 * triangles from m_remaining into the current cluster, starting a new one when the best candidate
 * no longer fits. Triangles are named by the offset of their first index in m_remaining, so
 * removing one makes later offsets stale.
 */
#include "engine/materials/ClusterBuilder.h"

#include "engine/scene/Geometry.h"
#include "engine/scene/GpuBuffers.h"

#include <algorithm>
#include <cstdio>

namespace {

bool holds(const Array<int> &list, int value)
{
    for (int i = 0; i < list.count(); ++i) {
        if (list[i] == value)
            return true;
    }
    return false;
}

} // namespace

ClusterBuilder::ClusterBuilder(Geometry *geometry)
    : m_vertexBones(size_t(geometry->vertexCount()))
    , m_vertexDense(size_t(geometry->vertexCount()))
    , m_vertexWeights(size_t(geometry->vertexCount()))
{
    const Array<unsigned short> indices = Material::GpuBuffers::drawableIndices(geometry);
    m_remaining.assign(indices.data(), indices.data() + indices.count());
    for (int b = 0; b < geometry->boneCount(); ++b) {
        const Bone &bone = geometry->bone(b);
        for (int i = 0; i < bone.weights.count(); ++i) {
            const int vertex = bone.weights[i].vertex;
            if (vertex < 0 || vertex >= geometry->vertexCount())
                continue;
            // emplace keeps the number of a node seen before and otherwise assigns the next free
            // one. A result equal to the vector's size therefore means a new bone, whose counter
            // is added at once.
            const auto dense = m_denseOf.emplace(bone.nodeIndex, int(m_boneVertices.size())).first->second;
            if (dense == int(m_boneVertices.size()))
                m_boneVertices.push_back(0);
            m_vertexBones[size_t(vertex)].push_back(bone.nodeIndex);
            m_vertexDense[size_t(vertex)].push_back(dense);
            m_vertexWeights[size_t(vertex)].push_back(bone.weights[i].weight);
            ++m_boneVertices[size_t(dense)];
        }
    }
}

// Each round either removes a triangle or closes a cluster that has bones, so the loop ends. The
// caller receives ownership of the clusters.
Array<PlayerMaterialBase::Cluster *> ClusterBuilder::build()
{
    Array<Cluster *> clusters;
    Cluster *cluster = nullptr;
    while (!m_remaining.empty()) {
        if (!cluster)
            cluster = new Cluster;
        const Choice choice = best(*cluster);
        const int adding = distinctNew(*cluster, choice.triangle);
        if (cluster->bones.count() + adding <= PlayerMaterialBase::MaxBones) {
            // A triangle that exceeds the limit even with no bones in the cluster can never fit,
            // so it is dropped; otherwise it stays in m_remaining and is tried again with the next
            // cluster.
            add(*cluster, choice.triangle);
        } else if (cluster->bones.count() == 0) {
            std::printf("triangle %d needs %d bones, left out\n", choice.triangle, adding);
            removeTriangle(choice.triangle);
        } else {
            std::printf("cluster %d:  %d tris   %d bones \n ", clusters.count(), cluster->indices.count() / 3,
                        cluster->bones.count());
            clusters.append(cluster);
            cluster = nullptr;
        }
    }
    if (cluster && cluster->indices.count() > 0)
        clusters.append(cluster);
    else
        delete cluster;
    for (int i = 0; i < clusters.count(); ++i) {
        std::printf("cluster %d: \n", i);
        buildWeights(*clusters[i], m_vertexBones, m_vertexWeights);
    }
    std::fflush(stdout);
    return clusters;
}

// Prefers the triangle with the fewest new bone entries. Among equals, a later one wins if it
// shares at least as many entries or touches a bone with a smaller remaining count. Entries are
// counted per corner, so a new bone used by all three corners adds 3 to fresh, while distinctNew
// counts it once. m_remaining must not be empty, or the choice names no triangle.
ClusterBuilder::Choice ClusterBuilder::best(const Cluster &cluster) const
{
    // Scanned once per added triangle over all the others: look bones up by
    // their dense number.
    std::vector<char> inCluster(m_boneVertices.size(), 0);
    for (int i = 0; i < cluster.bones.count(); ++i)
        inCluster[size_t(m_denseOf.at(cluster.bones[i]))] = 1;
    Choice chosen;
    for (size_t t = 0; t < m_remaining.size(); t += 3) {
        Choice c;
        c.triangle = int(t);
        for (size_t k = 0; k < 3; ++k) {
            const size_t vertex = m_remaining[t + k];
            for (int dense : m_vertexDense[vertex]) {
                if (inCluster[size_t(dense)]) {
                    ++c.shared;
                } else {
                    ++c.fresh;
                    c.smallestCount = std::min(c.smallestCount, m_boneVertices[size_t(dense)]);
                }
            }
        }
        const bool first = chosen.triangle < 0;
        if (first || c.fresh < chosen.fresh
            || (c.fresh == chosen.fresh && (c.shared >= chosen.shared || c.smallestCount < chosen.smallestCount)))
            chosen = c;
    }
    return chosen;
}

int ClusterBuilder::distinctNew(const Cluster &cluster, int triangle) const
{
    std::vector<int> fresh;
    for (int k = 0; k < 3; ++k) {
        for (int bone : m_vertexBones[m_remaining[size_t(triangle + k)]]) {
            if (!holds(cluster.bones, bone) && std::find(fresh.begin(), fresh.end(), bone) == fresh.end())
                fresh.push_back(bone);
        }
    }
    return int(fresh.size());
}

// The caller must have checked the bone limit, because buildWeights uses positions in
// cluster.bones as indices into an array of MaxBones weights.
void ClusterBuilder::add(Cluster &cluster, int triangle)
{
    for (int k = 0; k < 3; ++k) {
        const int vertex = m_remaining[size_t(triangle + k)];
        for (int bone : m_vertexBones[size_t(vertex)]) {
            if (!holds(cluster.bones, bone))
                cluster.bones.append(bone);
        }
        int local = -1;
        for (int i = 0; i < cluster.vertices.count() && local < 0; ++i) {
            if (cluster.vertices[i] == vertex)
                local = i;
        }
        // A vertex already in the cluster reuses its local index, and its bones' counters drop
        // only when it first enters.
        if (local < 0) {
            local = cluster.vertices.append(vertex);
            for (int dense : m_vertexDense[size_t(vertex)])
                --m_boneVertices[size_t(dense)];
        }
        cluster.indices.append(static_cast<unsigned short>(local));
    }
    removeTriangle(triangle);
}

void ClusterBuilder::removeTriangle(int triangle)
{
    m_remaining.erase(m_remaining.begin() + triangle, m_remaining.begin() + triangle + 3);
}

// Weight slot k belongs to cluster.bones[k]. With bones {7, 3}, a vertex weighted 0.25 to 3 and
// 0.75 to 7 gets {0.75, 0.25} and zeros after; repeated entries for one bone are summed.
void ClusterBuilder::buildWeights(Cluster &cluster, const std::vector<std::vector<int>> &bones,
                                  const std::vector<std::vector<float>> &weights)
{
    for (int i = 0; i < cluster.vertices.count(); ++i) {
        std::array<float, PlayerMaterialBase::MaxBones> w{};
        const size_t vertex = size_t(cluster.vertices[i]);
        for (size_t e = 0; e < bones[vertex].size(); ++e) {
            for (int k = 0; k < cluster.bones.count(); ++k) {
                if (cluster.bones[k] == bones[vertex][e])
                    w[size_t(k)] += weights[vertex][e];
            }
        }
        cluster.weights.append(w);
    }
}
