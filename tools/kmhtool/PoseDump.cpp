/*
 * Loads animation files into one AnimationSet, sets up a new Pose from the options and prints the
 * result, from the pose size down to one skinned vertex. The vertex comes from the first mesh of
 * the set's skeleton, which borrows the pose just for that step. Loading has to come before the
 * pose is created and applied.
 */
#include "tools/kmhtool/PoseDump.h"

#include "engine/scene/AnimationSet.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"
#include "engine/scene/SceneGraph.h"
#include "tools/kmhtool/SceneDump.h"

#include <cmath>
#include <memory>

namespace {
double shown(float v)
{
    return std::fabs(v) < 5e-6f ? 0.0 : double(v);
}

Mesh *skeletonMesh(SceneGraph *skeleton)
{
    const Array<Node *> nodes = skeleton->nodes();
    for (int i = 0; i < nodes.count(); ++i) {
        if (nodes[i]->type() == Node::MeshType)
            return static_cast<Mesh *>(nodes[i]);
    }
    return nullptr;
}

// Vertex i counted across the mesh's geometries in order.
void printVertex(Mesh *mesh, int vertex, FILE *out)
{
    // The index shrinks by each geometry's size on the way: with geometries of 100 and 50
    // vertices, vertex 120 becomes number 20 of the second. A null mesh ends the loop at once.
    for (int g = 0; mesh && g < mesh->geometryCount(); ++g) {
        Geometry *geometry = mesh->geometry(g);
        if (vertex < geometry->vertexCount()) {
            const Vector p = geometry->skinnedPositions()[vertex];
            fprintf(out, "vertex %d %.5f %.5f %.5f\n", vertex, shown(p.x), shown(p.y), shown(p.z));
            return;
        }
        vertex -= geometry->vertexCount();
    }
    fprintf(out, "vertex %d none\n", vertex);
}
}

void PoseDump::print(const Options &options, FILE *out)
{
    AnimationSet set;
    for (const String &file : options.files)
        set.load(file);
    std::unique_ptr<Pose> pose(set.createPose());
    set.setPoseParameters(pose.get(), options.animationA, options.animationB, options.blend, options.animationC,
        options.overlay);
    set.applyPose(pose.get(), options.time);
    fprintf(out, "poseSize %d\n", set.poseSize());
    for (int a = 0; a < set.animationCount(); ++a)
        fprintf(out, "animation %d samples %d\n", a, set.sampleCount(a));
    for (int i = 0; i < pose->nodeCount(); ++i) {
        fprintf(out, "slot %d\n", i);
        SceneDump::printMatrix(pose->node(i)->transformation(), out);
    }
    Mesh *mesh = set.skeleton() ? skeletonMesh(set.skeleton()) : nullptr;
    if (mesh)
        mesh->setPose(pose.get());
    // A negative index turns the vertex line off.
    if (options.vertex >= 0)
        printVertex(mesh, options.vertex, out);
    // The pose is declared after the set and is destroyed before it, so the mesh must let go of it
    // here.
    if (mesh)
        mesh->setPose(nullptr);
}
