#pragma once

#include "engine/core/Array.h"
#include "engine/core/List.h"
#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Edge.h"
#include "engine/scene/FaceList.h"
#include "engine/scene/MorphTrack.h"
#include "engine/scene/UVChannel.h"

class Material;
class Mesh;

// One drawable part of a mesh: triangles over vertices with normals, numbered UV
// channels, an optional skin and the index of the material that draws it.
// Copies share the lists (copy-on-write) and the serial the materials key by.
class Geometry
{
public:
    // The smallest Geometry chunk: header and six empty counts.
    static constexpr int RecordBytes = 9 + 4 + 6 * 4;

    explicit Geometry(Mesh *owner);
    Geometry(const Geometry &other);
    Geometry &operator=(const Geometry &) = delete;
    // Tells every material that lists it to forget it.
    ~Geometry();

    // Deep copies of the lists; serial, owner, visibility, material and morph stay.
    void assign(const Geometry &source);
    // Reads one Geometry chunk.
    void read(Stream *stream);
    void computeNormals();
    // Positions moved by the bones of the owner's pose; weights whose slot the
    // pose lacks, or a geometry without a pose, add nothing.
    Array<Vector> skinnedPositions() const;
    void boxMap(const Vector &boxMin, const Vector &boxMax, const Matrix &meshMatrix, const Matrix &extra);

    int serial() const { return m_serial; }
    Mesh *owner() const { return m_owner; }
    void setOwner(Mesh *owner) { m_owner = owner; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int materialIndex() const { return m_materialIndex; }
    void setMaterialIndex(int index) { m_materialIndex = index; }
    const Matrix &worldMatrix() const;
    int vertexCount() const { return m_positions.count(); }
    UV *uvChannel(int id);

    FaceList &faces() { return m_faces; }
    List<Vector> &positions() { return m_positions; }
    List<Vector> &auxiliary() { return m_auxiliary; }
    List<Vector> &normals() { return m_normals; }
    List<UVChannel> &uvChannels() { return m_uvChannels; }
    List<Bone> &bones() { return m_bones; }
    int boneCount() const { return m_bones.count(); }
    Bone &bone(int index) { return m_bones[index]; }
    MorphTrack &morph() { return m_morph; }
    Array<Edge> &edges() { return m_edges; }

    // Materials that list this geometry (a copy starts with none).
    void addUser(Material *material);
    void removeUser(Material *material);

private:
    static int nextSerial();
    // A list of vectors read in one piece; false when its count cannot fit.
    static bool readVectors(Stream *stream, List<Vector> &list);
    bool readLists(Stream *stream);
    UVChannel *findChannel(int id);

    int m_serial;
    Mesh *m_owner;
    bool m_visible;
    int m_materialIndex;
    FaceList m_faces;
    List<Vector> m_positions;
    List<Vector> m_auxiliary;
    List<Vector> m_normals;
    List<UVChannel> m_uvChannels;
    List<Bone> m_bones;
    MorphTrack m_morph;
    Array<Edge> m_edges;
    Array<Material *> m_users;
};
