#pragma once

#include "engine/materials/ShadedMaterial.h"

#include <vector>

// Blob shadows under moving objects: a 3 x 3 square per geometry at height 0.1
// around the geometry's position, all drawn at once from one dynamic buffer
// that multiplies the scene below.
class ShadowBillboard : public ShadedMaterial
{
public:
    static constexpr int MaxQuads = 1000;
    static constexpr float Height = 0.1f;

    ShadowBillboard(SceneGraph *graph, const char *texture);
    ~ShadowBillboard() override;

    void setOffset(float x, float y);
    void createShader() override;
    void uploadGeometry(Geometry *geometry) override;
    void removeMesh(Mesh *mesh) override;
    void forgetGeometry(Geometry *geometry) override;
    void read(Stream *stream) override;
    void draw() override;

    // Writes the quads of the visible recorded geometries into the mapped
    // position buffer; the number written.
    int writeQuads();
    int recordCount() const { return int(m_records.size()); }
    int positionBuffer() const { return m_positions; }
    int texCoordBuffer() const { return m_texCoords; }
    int indexBuffer() const { return m_indices; }

protected:
    void applyState() override;
    void restoreState() override;

private:
    struct Record {
        Geometry *geometry;
        float x0, y0, x1, y1;
    };

    void createBuffers();

    std::vector<Record> m_records;
    float m_offsetX;
    float m_offsetY;
    int m_positions;
    int m_texCoords;
    int m_indices;
};
