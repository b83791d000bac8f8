#pragma once

class Geometry;

// One geometry in a static vertex and index buffer, drawn outside any material
// or scene graph. Vertices are 52 bytes: position, normal, (u, v, 0) of UV
// channel 1 and 16 unused bytes. The GL buffers are left to the context, which
// may not be current when the object goes.
class GeometryVbo
{
public:
    static constexpr int VertexBytes = 52;

    explicit GeometryVbo(Geometry *geometry);
    virtual ~GeometryVbo();
    GeometryVbo(const GeometryVbo &) = delete;
    GeometryVbo &operator=(const GeometryVbo &) = delete;

    // Draws indexCount indices with three texture-coordinate components.
    virtual void drawElements(int indexCount);
    // Builds both buffers; the subclasses then fetch their texture and program.
    virtual void initialize();

    Geometry *geometry() const { return m_geometry; }
    int vertexBuffer() const { return m_vertexBuffer; }
    int indexBuffer() const { return m_indexBuffer; }
    // The triangles whose vertices exist, three indices each.
    int indexCount() const { return m_indexCount; }

protected:
    // Arrays on, buffers bound with the pointers of the layout, one indexed draw, arrays off.
    void drawBuffers(int indexCount, int texCoordComponents);

private:
    void writeVertices();

    Geometry *m_geometry;
    int m_vertexBuffer;
    int m_indexBuffer;
    int m_indexCount;
};
