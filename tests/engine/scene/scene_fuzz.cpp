// Loads arbitrary bytes as a scene file, into a graph that already holds one: a
// load must end, and a failed one must leave the graph as it was. The bytes are
// also baked as an animation, which must end as quickly.
#include "SceneFixtures.h"
#include "TestMaterial.h"

#include "engine/scene/AnimationSet.h"
#include "engine/scene/SceneGraph.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QByteArray base = dir.filePath("base.kmh").toLocal8Bit();
    static const QByteArray input = dir.filePath("input.kmh").toLocal8Bit();
    static const bool written = SceneFixtures::writeBytes(base, SceneFixtures::bytesOf(*SceneFixtures::minimal()));
    if (!written)
        abort();
    FILE *file = fopen(input.constData(), "wb");
    if (!file)
        abort();
    fwrite(data, 1, size, file);
    fclose(file);

    TestMaterialFactory factory;
    SceneGraph graph;
    if (!graph.load(base.constData(), &factory))
        abort();
    const SceneFixtures::GraphState before = SceneFixtures::stateOf(graph);
    if (!graph.load(input.constData(), &factory) && !(SceneFixtures::stateOf(graph) == before))
        abort();
    AnimationSet animations;
    animations.load(input.constData());
    return 0;
}
