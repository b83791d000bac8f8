#pragma once

class Geometry;

// The interleaved float layouts of the materials' vertex buffers: position,
// then normal and/or channel-1 texture coordinate. A list shorter than the
// positions (or a missing channel) is written as zeros.
class VertexLayout
{
public:
    enum Kind {
        L32, // position, normal, uv
        L24, // position, normal
        L20, // position, uv
    };

    static int stride(Kind kind);
    // vertexCount x stride bytes.
    static void write(Kind kind, Geometry *geometry, void *out);
    // The client arrays of the layout (texture coordinates on client unit 0).
    static void enableArrays(Kind kind);
    // Points the enabled arrays into the bound array buffer.
    static void setPointers(Kind kind);
    static void disableArrays(Kind kind);

    static bool hasNormal(Kind kind) { return kind != L20; }
    static bool hasUV(Kind kind) { return kind != L24; }
};
