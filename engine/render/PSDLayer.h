#pragma once

#include "engine/render/Texture.h"

#include <memory>

class Image;
class PSDLayerRecord;

// One PSD layer as a textured quad of its size, drawn where the record places
// it (read at every draw, so moving the record moves the quad) plus an offset,
// with the layer's opacity times a fade and a colour tint. The document must
// outlive the quad; its pixels may be released once the quads exist, as each
// quad holds them until it has made its texture.
class PSDLayer
{
public:
    PSDLayer();
    // Needs a current GL context. pad copies the pixels, otherwise they are resampled.
    PSDLayer(PSDLayerRecord *layer, float z, bool pad);
    virtual ~PSDLayer();
    PSDLayer(const PSDLayer &) = delete;
    PSDLayer &operator=(const PSDLayer &) = delete;

    // Under the caller's projection, blending and program.
    void draw(float x, float y, float alpha);
    void setColor(float red, float green, float blue);

    float getOpacity() const { return m_opacity; }
    // Full opacity over pixels that are all opaque: the quad hides what is under it.
    bool isOpaque() const;
    // The record's geometry; 0 for a quad without a record.
    int getWidth() const;
    int getHeight() const;
    int getLeft() const;
    int getTop() const;
    int getRight() const { return getLeft() + getWidth(); }
    int getBottom() const { return getTop() + getHeight(); }

    PSDLayerRecord *record() const { return m_layer; }
    // The texture to draw with: it and its mip chain are made on the first call,
    // so a quad never drawn never pays for either. Needs a current GL context then.
    unsigned textureId() const;
    // The texture coordinates the layer's pixels reach.
    float uMax() const { return m_uMax; }
    float vMax() const { return m_vMax; }

private:
    void buildTexture() const;
    void buildBuffers(float z);

    PSDLayerRecord *m_layer;
    // The record's pixels as they were when the quad was made, until they are in its texture.
    mutable std::unique_ptr<Image> m_pixels;
    int m_width;
    int m_height;
    bool m_pad;
    mutable Texture m_texture;
    mutable bool m_texturePending;
    mutable bool m_mipmapsPending;
    int m_vertexBuffer;
    int m_indexBuffer;
    float m_red;
    float m_green;
    float m_blue;
    float m_opacity;
    float m_uMax;
    float m_vMax;
};
