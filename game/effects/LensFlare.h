#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Texture.h"
#include "game/effects/LensFlareGhost.h"

#include <QList>
#include <QString>

#include <vector>

// One group of lens-flare ghosts: its atlas texture, its ghost list, the sun it
// follows and the limits by which the shader dims it. The geometry is built
// once into static buffers, one quad per ghost; runs of ghosts drawn the same
// way share a call.
class LensFlare {
public:
    static constexpr int VertexFloats = 11;
    static constexpr int VertexBytes = VertexFloats * 4;
    // 16-bit indices reach four vertices of this many ghosts.
    static constexpr int MaxGhosts = 16384;
    static constexpr const char *Directory = "data/effects/lensflare/flares";

    LensFlare();
    ~LensFlare();
    LensFlare(const LensFlare &) = delete;
    LensFlare &operator=(const LensFlare &) = delete;

    // With the lens-flare program current.
    void build();
    void render();
    // In the flare space: x -1 to 1, y -0.5625 to 0.5625.
    void setScreenPosition(float x, float y);

    // Replaces the ghosts by the list's lines that convert, at most MaxGhosts.
    void readGhosts(const QString &path);
    // Four vertices per ghost in list order, then six indices per ghost.
    std::vector<float> vertices() const;
    std::vector<unsigned short> indices() const;
    // What "normalizedlength" gets for the current screen position.
    float normalizedLength() const;
    // Whether the ghost, grown by this normalized length, shows its texels at
    // most half a pixel apart when a flare unit covers at least pixelsPerUnit
    // pixels in every direction: then no fragment reads below the top level.
    bool drawsMagnified(const LensFlareGhost &ghost, float length, float pixelsPerUnit) const;
    // The atlas size the magnification is judged by; build sets it.
    void setTextureSize(int width, int height);

    void setTextureName(const QString &name) { m_textureName = name; }
    void setGhostListName(const QString &name) { m_ghostListName = name; }
    void setSunPosition(const Vector &sun) { m_sunPosition = sun; }
    void setMaxLength(float maxLength) { m_maxLength = maxLength; }
    void setLowerLimit(float lowerLimit) { m_lowerLimit = lowerLimit; }
    void setAngle(float angle) { m_angle = angle; }
    void setInvert(bool enabled, float invert)
    {
        m_invertEnabled = enabled;
        m_invert = invert;
    }
    void set2d(bool on) { m_2d = on; }

    const QString &textureName() const { return m_textureName; }
    const QString &ghostListName() const { return m_ghostListName; }
    const Vector &sunPosition() const { return m_sunPosition; }
    float maxLength() const { return m_maxLength; }
    float lowerLimit() const { return m_lowerLimit; }
    float angle() const { return m_angle; }
    bool invertEnabled() const { return m_invertEnabled; }
    float invert() const { return m_invert; }
    bool is2d() const { return m_2d; }
    bool isBuilt() const { return m_built; }
    float screenX() const { return m_screenX; }
    float screenY() const { return m_screenY; }
    int indexCount() const { return m_indexCount; }
    const QList<LensFlareGhost> &ghosts() const { return m_ghosts; }

private:
    void buildGeometry();
    void drawGhosts(float length);

    float m_screenX;
    float m_screenY;
    int m_vertexBuffer;
    int m_indexBuffer;
    bool m_built;
    int m_indexCount;
    float m_maxLength;
    float m_lowerLimit;
    float m_angle;
    bool m_invertEnabled;
    float m_invert;
    bool m_2d;
    QList<LensFlareGhost> m_ghosts;
    int m_timeLocation;
    int m_sunLocation;
    int m_lengthLocation;
    Texture m_texture;
    int m_textureWidth;
    int m_textureHeight;
    Vector m_sunPosition;
    QString m_textureName;
    QString m_ghostListName;
};
