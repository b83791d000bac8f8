#pragma once

#include "tools/scenewriter/SceneFile.h"

#include <map>
#include <string>
#include <vector>

class Stream;

namespace kmh {

// Writes a scene file. Bone and material indices come from references: a bone's
// index is its joint's place in the file's pre-order of node records, a
// material's its chunk's place. Names longer than 255 bytes, bones whose joint is
// not in the file and faces or weights past 16 bits are refused, and nothing is
// written then.
class Writer
{
public:
    // The writer reads the file when it writes: keep it alive until then.
    explicit Writer(const SceneFile &file);
    Writer(SceneFile &&) = delete;

    bool write(Stream *stream);
    bool writeFile(const std::string &path);
    std::vector<char> bytes();
    // Why the last write refused, empty after a successful one.
    const std::string &error() const { return m_error; }

private:
    bool check();
    bool checkNode(const Node &node);
    bool checkName(const std::string &name);
    void number(const Node &node);
    void writeHeader(Stream *stream);
    void writeMaterials(Stream *stream);
    void writeNodes(Stream *stream, const std::vector<std::unique_ptr<Node>> &nodes);
    void writePayload(Stream *stream, const Node &node);
    void writeGeometry(Stream *stream, const Geometry &geometry);
    void writeAnimation(Stream *stream, const Node &node);
    void writeLightIds(Stream *stream, const Node &node);
    std::string chunkName(const char *name) const;

    const SceneFile &m_file;
    std::map<const Node *, int> m_nodeIndex;
    std::string m_error;
};

} // namespace kmh
