/*
 * Turns a SceneFile into nested chunks on a stream. A write numbers every node, checks the scene
 * against that numbering and the format's limits, and then emits the header, the materials and the
 * node tree, so a refused scene leaves the stream untouched. Geometries store joints and materials
 * as places in those lists. Each chunk is finished before its parent takes more data.
 */
#include "tools/scenewriter/Writer.h"

#include "engine/core/Chunk.h"
#include "engine/core/FileStream.h"
#include "tools/scenewriter/ByteStream.h"
#include "tools/scenewriter/RelativeKeys.h"

namespace kmh {

namespace {
const int HeaderId = 'K' | ('M' << 8) | ('H' << 16) | ('3' << 24);
const int MaterialsId = 0;
const int GeometryId = 100;
const int LightId = 500;
const int AnimationId = 2000;
const int ValueId = 2001;
const int PositionId = 2002;
const int RotationId = 2003;
const int ScaleId = 2004;
const int VisibleId = 2005;
const int MaxName = 255;
const int MaxWeightVertex = 32767;
const int SlotPadding = 72;

String text(const std::string &s)
{
    return String(s.c_str());
}

void writeVectors(Stream *stream, const std::vector<Vector> &list)
{
    stream->writeInt(int(list.size()));
    for (const Vector &v : list)
        v.write(stream);
}
}

Writer::Writer(const SceneFile &file)
    : m_file(file)
{
}

bool Writer::write(Stream *stream)
{
    m_error.clear();
    m_nodeIndex.clear();
    // Numbering comes before the check, because checkNode learns from this map whether a bone's
    // joint is in the file.
    for (const auto &node : m_file.nodes)
        number(*node);
    if (!check())
        return false;
    writeHeader(stream);
    writeMaterials(stream);
    writeNodes(stream, m_file.nodes);
    return true;
}

// The scene is built in memory first, so a refused one returns before the target path is opened.
bool Writer::writeFile(const std::string &path)
{
    ByteStream bytes;
    if (!write(&bytes))
        return false;
    FileStream file;
    if (!file.open(text(path), true)) {
        m_error = "cannot create " + path;
        return false;
    }
    file.write(bytes.bytes().data(), int(bytes.bytes().size()));
    file.close();
    return true;
}

std::vector<char> Writer::bytes()
{
    ByteStream stream;
    if (!write(&stream))
        return {};
    return stream.bytes();
}

// The map's size is the next free number, taken before the children are visited. Roots A and D,
// with B under A and C under B, get A 0, B 1, C 2, D 3. writeNodes must walk the tree in this same
// order, or the bones would point at other records.
void Writer::number(const Node &node)
{
    const int index = int(m_nodeIndex.size());
    m_nodeIndex[&node] = index;
    for (const auto &child : node.children)
        number(*child);
}

bool Writer::check()
{
    for (const auto &material : m_file.materials) {
        if (!checkName(material->name))
            return false;
        for (const std::string &slot : material->textures) {
            if (!checkName(slot))
                return false;
        }
    }
    for (const auto &node : m_file.nodes) {
        if (!checkNode(*node))
            return false;
    }
    return true;
}

bool Writer::checkNode(const Node &node)
{
    if (!checkName(node.name))
        return false;
    for (const Geometry &geometry : node.geometries) {
        for (const Bone &bone : geometry.bones) {
            // A null joint is refused here too, as the map holds real nodes only. writeGeometry
            // counts on this: it follows the joint pointer and calls at(), which throws on an
            // unknown key.
            if (!m_nodeIndex.count(bone.joint)) {
                m_error = "a bone of \"" + node.name + "\" names a joint outside the file";
                return false;
            }
            for (const Weight &w : bone.weights) {
                // Weights store the vertex as a signed short, and the cast in writeGeometry would
                // turn 32768 into -32768.
                if (w.vertex < 0 || w.vertex > MaxWeightVertex) {
                    m_error = "a weight of \"" + node.name + "\" names a vertex past 16 bits";
                    return false;
                }
            }
        }
    }
    for (const auto &child : node.children) {
        if (!checkNode(*child))
            return false;
    }
    return true;
}

bool Writer::checkName(const std::string &name)
{
    if (int(name.size()) <= MaxName)
        return true;
    m_error = "a name is longer than 255 bytes: " + name.substr(0, 32) + "...";
    return false;
}

// Only the fixed chunk names pass through here; node and material names are written whatever
// namedChunks says.
std::string Writer::chunkName(const char *name) const
{
    return m_file.namedChunks ? name : "";
}

void Writer::writeHeader(Stream *stream)
{
    Chunk chunk(stream, HeaderId, text(chunkName("KMH3")));
    text(m_file.headerText).write(&chunk);
    for (int value : m_file.headerValues)
        chunk.writeInt(value);
    chunk.finish();
}

void Writer::writeMaterials(Stream *stream)
{
    Chunk chunk(stream, MaterialsId, text(chunkName("Materials")));
    chunk.writeInt(int(m_file.materials.size()));
    const char padding[SlotPadding] = {};
    for (const auto &material : m_file.materials) {
        Chunk body(&chunk, material->type, text(material->name));
        body.writeInt(material->capacity);
        // Colours and parameters carry no count, unlike the textures below, so a reader has to
        // know their number beforehand.
        for (const Vector &c : material->colours)
            c.write(&body);
        for (float p : material->parameters)
            body.writeFloat(p);
        body.writeInt(material->intParameter);
        body.writeInt(int(material->textures.size()));
        for (const std::string &slot : material->textures) {
            text(slot).write(&body);
            body.write(padding, SlotPadding);
        }
        body.finish();
    }
    chunk.finish();
}

// Children follow their parent's chunk rather than sitting inside it, and an end mark closes each
// list, even an empty one. A root A with one child B gives A, B and then three ends: for B's empty
// list, for A's children and for the roots.
void Writer::writeNodes(Stream *stream, const std::vector<std::unique_ptr<Node>> &nodes)
{
    for (const auto &node : nodes) {
        Chunk chunk(stream, node->type, text(node->name));
        writePayload(&chunk, *node);
        chunk.finish();
        writeNodes(stream, node->children);
    }
    Chunk::writeEnd(stream);
}

void Writer::writePayload(Stream *stream, const Node &node)
{
    switch (node.type) {
    case 1:
        stream->writeInt(0);
        stream->writeInt(int(node.geometries.size()));
        for (const Geometry &geometry : node.geometries)
            writeGeometry(stream, geometry);
        writeAnimation(stream, node);
        break;
    case 2:
    case 4:
        writeAnimation(stream, node);
        break;
    case 10:
        stream->writeInt(node.lightKind);
        stream->writeFloat(node.lightValueA);
        stream->writeFloat(node.lightValueB);
        writeLightIds(stream, node);
        writeAnimation(stream, node);
        break;
    // Other types copy their bytes as they are, and keys set on such a node are not written.
    default:
        stream->write(node.opaque.data(), int(node.opaque.size()));
        break;
    }
}

void Writer::writeGeometry(Stream *stream, const Geometry &geometry)
{
    Chunk chunk(stream, GeometryId, text(chunkName("Geometry")));
    // Looked up by address, so an equal copy of a material does not match; one outside the list is
    // stored as -1 and not refused.
    int material = -1;
    for (size_t i = 0; i < m_file.materials.size(); ++i) {
        if (m_file.materials[i].get() == geometry.material)
            material = int(i);
    }
    chunk.writeInt(material);
    writeVectors(&chunk, geometry.positions);
    writeVectors(&chunk, geometry.normals);
    writeVectors(&chunk, geometry.auxiliary);
    chunk.writeInt(int(geometry.uvChannels.size()));
    for (const UVChannel &channel : geometry.uvChannels) {
        chunk.writeInt(channel.id);
        chunk.writeInt(int(channel.uvs.size()));
        for (const UV &uv : channel.uvs)
            uv.write(&chunk);
    }
    // The count is of single indices, not triangles; the cast keeps all 16 bits, so 40000 is
    // stored as the pattern of -25536.
    chunk.writeInt(int(geometry.faces.size()));
    for (std::uint16_t index : geometry.faces)
        chunk.writeShort(short(index));
    chunk.writeInt(int(geometry.bones.size()));
    for (const Bone &bone : geometry.bones) {
        chunk.writeInt(m_nodeIndex.at(bone.joint));
        // A bindMatrix on the joint wins over the matrix computed at bindTime. The inverse takes a
        // point from world space in the bind pose into the joint's own space.
        const Matrix bind = bone.joint->bindMatrix ? *bone.joint->bindMatrix : bone.joint->worldMatrix(m_file.bindTime);
        bind.inverse().write(&chunk);
        chunk.writeInt(int(bone.weights.size()));
        for (const Weight &w : bone.weights) {
            chunk.writeShort(short(w.vertex));
            chunk.writeFloat(w.weight);
        }
    }
    chunk.finish();
}

// The order of tracks matters because ids repeat: a type 4 node writes two Value tracks, fov first
// and values last, and a type 10 node two Position tracks, colours before positions. Empty tracks
// still write a zero count.
void Writer::writeAnimation(Stream *stream, const Node &node)
{
    Chunk chunk(stream, AnimationId, text(chunkName("Animation")));
    auto values = [&](const std::vector<ValueKey> &keys) {
        Chunk track(&chunk, ValueId, text(chunkName("Value")));
        track.writeInt(int(keys.size()));
        for (const ValueKey &k : keys) {
            track.writeInt(k.frame);
            track.writeFloat(k.value);
        }
        track.finish();
    };
    auto positions = [&](const std::vector<PositionKey> &keys) {
        Chunk track(&chunk, PositionId, text(chunkName("Position")));
        track.writeInt(int(keys.size()));
        for (const PositionKey &k : keys) {
            track.writeInt(k.frame);
            k.value.write(&track);
        }
        track.finish();
    };
    if (node.type == 4)
        values(node.fov);
    if (node.type == 10)
        positions(node.colours);
    positions(node.positions);

    std::vector<Quat> turns;
    for (const RotationKey &k : node.rotations)
        turns.push_back(k.rotation);
    // Each later key becomes the step from the one before: turns of 0, 30 and 90 degrees about one
    // axis are stored as 0, 30 and 60. The list keeps its length, so index i still finds the key's
    // frame.
    turns = RelativeKeys::stored(turns);
    Chunk rotation(&chunk, RotationId, text(chunkName("Rotation")));
    rotation.writeInt(int(turns.size()));
    for (size_t i = 0; i < turns.size(); ++i) {
        rotation.writeInt(node.rotations[i].frame);
        turns[i].write(&rotation);
    }
    rotation.finish();

    std::vector<Quat> axes;
    for (const ScaleKey &k : node.scales)
        axes.push_back(k.axis);
    axes = RelativeKeys::stored(axes);
    Chunk scale(&chunk, ScaleId, text(chunkName("Scale")));
    scale.writeInt(int(axes.size()));
    for (size_t i = 0; i < axes.size(); ++i) {
        scale.writeInt(node.scales[i].frame);
        axes[i].write(&scale);
        node.scales[i].scale.write(&scale);
    }
    scale.finish();

    Chunk visible(&chunk, VisibleId, text(chunkName("Visible")));
    visible.writeInt(int(node.visible.size()));
    for (int frame : node.visible)
        visible.writeInt(frame);
    visible.finish();

    // A type 1 node has no closing Value track, so its values are left out.
    if (node.type != 1)
        values(node.values);
    chunk.finish();
}

void Writer::writeLightIds(Stream *stream, const Node &node)
{
    Chunk chunk(stream, LightId, text(chunkName("Light")));
    chunk.writeInt(int(node.lightIds.size()));
    for (int id : node.lightIds)
        chunk.writeInt(id);
    chunk.finish();
}

} // namespace kmh
