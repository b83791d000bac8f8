/*
 * Loads a scene file without a GL context and prints it as text, so that two dumps can be compared
 * line by line. print loads the graph with a DataMaterialFactory, lists the materials, moves the
 * nodes to the asked time and then prints them in graph order. For a node, printNode writes the
 * common line, printDetails adds what its type has, and printMatrix closes the entry.
 */
#include "tools/kmhtool/SceneDump.h"

#include "engine/core/Matrix.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Light.h"
#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/TextureSlot.h"
#include "tools/kmhtool/DataMaterialFactory.h"

#include <cmath>

namespace {
// Keeps rounding noise around 0 from showing up as "-0.00000".
double shown(float v)
{
    // The limit is half of the fifth decimal, the last digit printed: -0.000004 gives 0.
    return std::fabs(v) < 5e-6f ? 0.0 : double(v);
}

const char *textOf(const String &s)
{
    // A %s needs a real string, so a String without data prints as an empty one.
    return s.data() ? s.data() : "";
}

const char *nameOf(const Node *node)
{
    return node ? textOf(node->name()) : "";
}
}

bool SceneDump::print(const String &fileName, float time, FILE *out)
{
    SceneGraph graph;
    DataMaterialFactory factory;
    if (!graph.load(fileName, &factory)) {
        fprintf(stderr, "kmhtool: cannot load %s\n", textOf(fileName));
        return false;
    }
    printMaterials(graph, out);
    const Array<Node *> nodes = graph.nodes();
    // All nodes are updated before the first is printed, so the matrices in one dump belong to the
    // same time.
    for (int i = 0; i < nodes.count(); ++i)
        nodes[i]->update(time);
    fprintf(out, "nodes %d at time %g\n", nodes.count(), double(time));
    for (int i = 0; i < nodes.count(); ++i)
        printNode(nodes[i], i, out);
    return true;
}

void SceneDump::printMaterials(SceneGraph &graph, FILE *out)
{
    fprintf(out, "materials %d\n", graph.materialCount());
    for (int i = 0; i < graph.materialCount(); ++i) {
        Material *m = graph.material(i);
        fprintf(out, "material %d type %d \"%s\" geometries %d slots %d", i, m->type(), textOf(m->name()),
            m->pendingGeometryCount(), m->textureSlotCount());
        for (int s = 0; s < m->textureSlotCount(); ++s)
            fprintf(out, " \"%s\"", textOf(m->textureSlot(s)->name()));
        fprintf(out, "\n");
    }
}

void SceneDump::printNode(Node *node, int index, FILE *out)
{
    // A node directly under the graph prints an empty parent name, the same as a node with no
    // parent.
    fprintf(out, "node %d type %d \"%s\" depth %d parent \"%s\"\n", index, node->type(), nameOf(node), node->depth(),
        node->parent() && node->parent()->type() != Node::GraphType ? nameOf(node->parent()) : "");
    printDetails(node, out);
    printMatrix(node->transformation(), out);
}

void SceneDump::printDetails(Node *node, FILE *out)
{
    if (node->type() == Node::CameraType)
        fprintf(out, "  fov %.5f\n", shown(static_cast<Camera *>(node)->fov()));
    if (node->type() == Node::OmniType) {
        Light *light = static_cast<Light *>(node);
        fprintf(out, "  light kind %d values %.5f %.5f ids %d colour %.5f %.5f %.5f\n", light->lightKind(),
            shown(light->lightValueA()), shown(light->lightValueB()), light->nodeIds().count(),
            shown(light->colour().x), shown(light->colour().y), shown(light->colour().z));
    }
    // The cast below is valid for mesh nodes alone.
    if (node->type() != Node::MeshType)
        return;
    Mesh *mesh = static_cast<Mesh *>(node);
    // A dash means no skeleton root; a root without a name prints as empty quotes.
    fprintf(out, "  skeleton \"%s\"\n", mesh->skeletonRoot() ? nameOf(mesh->skeletonRoot()) : "-");
    for (int g = 0; g < mesh->geometryCount(); ++g) {
        Geometry *geometry = mesh->geometry(g);
        // Faces are stored as a flat list of vertex indices, three to a triangle: 36 entries print
        // as 12 faces.
        fprintf(out, "  geometry %d material %d vertices %d normals %d faces %d uvchannels %d bones %d\n", g,
            geometry->materialIndex(), geometry->vertexCount(), geometry->normals().count(),
            geometry->faces().count() / 3, geometry->uvChannels().count(), geometry->boneCount());
    }
}

void SceneDump::printMatrix(const Matrix &m, FILE *out)
{
    // The matrix is stored column by column and printed row by row, so the first line shows
    // elements 0, 4, 8 and 12.
    for (int r = 0; r < 4; ++r)
        fprintf(out, "  %9.5f %9.5f %9.5f %9.5f\n", shown(m.m[r]), shown(m.m[4 + r]), shown(m.m[8 + r]),
            shown(m.m[12 + r]));
}
