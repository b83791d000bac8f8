/*
 * Reads and writes a bone's node index, offset and weights, in that order. While a graph is being
 * loaded, read also turns the file's node index into one for the whole graph.
 */
#include "engine/scene/Bone.h"

#include "engine/scene/BoundedChunk.h"
#include "engine/scene/SceneGraph.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {
const int CheckedVertices = 10000;
const float WeakWeight = 0.05f;
}

void Bone::read(Stream *stream)
{
    nodeIndex = stream->readInt();
    offset.read(stream);
    BoundedChunk::readList(stream, weights, Weight::RecordBytes);
    reportWeights();
    if (SceneGraph *graph = SceneGraph::graphBeingLoaded()) {
        // If the graph's load began at node 10, the file's index 3 becomes 13. The sum is made in
        // 64 bits and capped, so a huge index cannot wrap round to a wrong node.
        const long long index = (long long)nodeIndex + graph->firstNodeOfLoad();
        nodeIndex = index > INT_MAX ? INT_MAX : int(index);
    }
}

void Bone::write(Stream *stream) const
{
    stream->writeInt(nodeIndex);
    offset.write(stream);
    weights.write(stream);
}

void Bone::reportWeights() const
{
    std::vector<int> vertices;
    vertices.reserve(weights.count());
    int weak = 0;
    for (int i = 0; i < weights.count(); ++i) {
        const Weight &w = weights[i];
        if (w.vertex >= 0 && w.vertex < CheckedVertices)
            vertices.push_back(w.vertex);
        if (w.weight < WeakWeight)
            ++weak;
    }
    // Sorted, equal vertices stand together and come out in ascending order.
    std::sort(vertices.begin(), vertices.end());
    for (size_t i = 0; i < vertices.size();) {
        size_t j = i;
        while (j < vertices.size() && vertices[j] == vertices[i])
            ++j;
        // For the sorted vertices 5 5 5 5 7, j stops at 4, vertex 5 is reported with 4 weights,
        // and the scan goes on at 7.
        if (j - i > 3)
            printf("vertex %d has %d weights \n", vertices[i], int(j - i));
        i = j;
    }
    if (weak > 0)
        printf("%d / %d weights below threshold \n", weak, weights.count());
}
