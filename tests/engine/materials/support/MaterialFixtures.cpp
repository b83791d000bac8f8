/*
 * Builds the small inputs the material tests share and turns recorded buffer bytes back into
 * numbers. A Shape comes from numbered or is filled by hand, addGeometry makes it into a geometry
 * of a mesh, and materialChunk serializes a material for a test to read back.
 */
#include "MaterialFixtures.h"

#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/UVChannel.h"
#include "tools/scenewriter/ByteStream.h"

#include "TestMaterial.h"

#include <cstring>

namespace MaterialFixtures {

Geometry *addGeometry(Mesh *mesh, const Shape &shape)
{
    Geometry *geometry = new Geometry(mesh);
    for (const Vector &p : shape.positions)
        geometry->positions().append(p);
    for (const Vector &n : shape.normals)
        geometry->normals().append(n);
    // Without texture coordinates the geometry gets no channel at all, rather than an empty one.
    if (!shape.uvs.empty()) {
        UVChannel channel;
        channel.id = shape.uvChannel;
        for (const UV &uv : shape.uvs)
            channel.uvs.append(uv);
        geometry->uvChannels().append(channel);
    }
    for (unsigned short f : shape.faces)
        geometry->faces().append(f);
    mesh->addGeometry(geometry);
    return geometry;
}

Shape numbered(int n, int faceIndices)
{
    Shape shape;
    for (int v = 0; v < n; ++v) {
        // Halves, quarters and eighths are exact in float, so tests can compare small vertex
        // numbers for equality. Vertex 2 gives (2, 2.25, 2.5), (-2, 1, 0.5) and (0.25, 0.75).
        shape.positions.push_back(Vector(float(v), v + 0.25f, v + 0.5f));
        shape.normals.push_back(Vector(float(-v), 1, 0.5f));
        shape.uvs.push_back(UV(v / 8.0f, 1 - v / 8.0f));
    }
    for (int i = 0; i < faceIndices; ++i)
        shape.faces.push_back(static_cast<unsigned short>(i % 3));
    return shape;
}

QByteArray materialChunk(int type, const std::vector<std::string> &slotNames)
{
    TestMaterial source(nullptr, type);
    for (const std::string &name : slotNames)
        source.addTextureSlot(String(name.c_str()));
    kmh::ByteStream out;
    source.write(&out);
    // This constructor copies the bytes, which is needed because out is gone after the return.
    return QByteArray(out.bytes().data(), int(out.bytes().size()));
}

std::vector<float> floatsOf(const std::vector<unsigned char> &bytes)
{
    // The division drops an incomplete value at the end, and the copy below takes whole floats
    // only.
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

std::vector<unsigned short> shortsOf(const std::vector<unsigned char> &bytes)
{
    std::vector<unsigned short> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), values.size() * 2);
    return values;
}

} // namespace MaterialFixtures
