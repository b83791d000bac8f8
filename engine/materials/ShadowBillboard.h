#pragma once

#include "engine/materials/ShadedMaterial.h"

#include <array>
#include <vector>

// Blob shadows under moving objects: a 3 x 3 square per geometry at height 0.1
// around the geometry's position, all drawn at once from one dynamic buffer
// that multiplies the scene below. White multiplies by one, so each square is
// cut to the part of it where a sample of the texture's levels can be less
// than white, and where every square is magnified it is drawn from the top
// level alone; either way the pixels stay the same.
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

    using Reach = std::array<float, 4>;

    // Writes the quads of the visible recorded geometries into the mapped
    // position buffer, cut to a reach when given; the number written.
    int writeQuads(const Reach *reach = nullptr);
    // Texture coordinates u0, v0, u1, v1 outside which bilinear samples of
    // levels 0 to level are white; at least the squares' own. Level -1 is the
    // top level alone.
    Reach reach(int level) const;
    // The highest level a sample may take at the current matrices and
    // viewport: -1 when every square is magnified, 1000 when a corner is
    // behind the eye.
    int highestLevelSampled() const;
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
    // Reads, once the texture exists and whenever it is another, how far the
    // non-white texels of each level reach.
    void readInk();
    // Every square's corners of a reach; false when the driver would not map the buffer.
    bool fillTexCoords(int buffer, const Reach &reach);
    // Fills the cut squares' coordinates buffer for a reach, unless it holds
    // them; false when the driver would not map it.
    bool writeCutTexCoords(const Reach &reach);
    void addLevel(const unsigned char *rgba, int width, int height);
    float largestTexelsPerPixel() const;

    std::vector<Record> m_records;
    float m_offsetX;
    float m_offsetY;
    int m_positions;
    int m_texCoords;
    int m_indices;
    int m_cutTexCoords;
    Reach m_cutWritten;
    unsigned m_inkTexture;
    int m_textureWidth;
    int m_textureHeight;
    // Per level, the reach of levels 0 to it.
    std::vector<Reach> m_reach;
};
