#include "engine/scene/Bone.h"

#include "engine/scene/BoundedChunk.h"
#include "engine/scene/SceneGraph.h"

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
    std::vector<int> perVertex(CheckedVertices, 0);
    int weak = 0;
    for (int i = 0; i < weights.count(); ++i) {
        const Weight &w = weights[i];
        if (w.vertex >= 0 && w.vertex < CheckedVertices)
            ++perVertex[w.vertex];
        if (w.weight < WeakWeight)
            ++weak;
    }
    for (int v = 0; v < CheckedVertices; ++v) {
        if (perVertex[v] > 3)
            printf("vertex %d has %d weights \n", v, perVertex[v]);
    }
    if (weak > 0)
        printf("%d / %d weights below threshold \n", weak, weights.count());
}
