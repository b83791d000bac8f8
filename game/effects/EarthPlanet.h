#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Texture.h"

#include <vector>

// The space level's planet: a unit sphere with colour, normal, specular and
// moving cloud maps, and a glowing rim drawn as a ring where the plane z = 0.5
// cuts it. Buffers and textures are made in the constructor (the loader's
// shared context), the programs on the first draw.
class EarthPlanet
{
public:
    static constexpr int Rings = 128;
    static constexpr int Columns = 256;
    static constexpr int VertexCount = (Rings + 1) * (Columns + 1);
    static constexpr int VertexFloats = 8;
    static constexpr int IndexCount = Rings * Columns * 6;

    EarthPlanet();
    ~EarthPlanet();
    EarthPlanet(const EarthPlanet &) = delete;
    EarthPlanet &operator=(const EarthPlanet &) = delete;

    // The camera position in world coordinates.
    void draw(const Vector &camera);

    // Position, tangent and texture coordinates of every vertex, ring by ring.
    static std::vector<float> sphereVertices();
    static std::vector<unsigned short> sphereIndices();

    int vertexBuffer() const { return m_vertexBuffer; }
    int indexBuffer() const { return m_indexBuffer; }
    int indexCount() const { return m_indexCount; }
    unsigned normalMapTexture() const { return m_normalMap.id(); }

private:
    void loadPrograms();
    void bindTextures();
    void drawSphere();
    void drawAura();

    bool m_programsLoaded;
    int m_earthProgram;
    int m_auraProgram;
    Texture m_colour;
    Texture m_normalMap;
    Texture m_specular;
    Texture m_clouds;
    int m_vertexBuffer;
    int m_indexBuffer;
    int m_indexCount;
    int m_lightLocation;
    int m_cameraLocation;
    int m_cloudLocation;
    int m_textureLocation;
    int m_normalMapLocation;
    int m_specularLocation;
    int m_cloudMapLocation;
};
