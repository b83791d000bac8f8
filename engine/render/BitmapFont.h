#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vertex.h"
#include "engine/render/Glyph.h"
#include "engine/render/Texture.h"

#include <bitset>
#include <vector>

// Text in the 1920 x 1080 virtual screen from a signed-distance-field atlas:
// a one-line ASCII string is laid out as textured quads and drawn through the
// font-outline program, crisp and optionally outlined at any size. Each quad
// covers its cell less the part of the pad that no fragment inks at that size
// and outline colour; a cell without ink (the space) gets a quad without area.
class BitmapFont
{
public:
    // Needs a current GL context. glyphs is not owned and must hold 128 records.
    BitmapFont(const char *imageName, const Glyph *glyphs, float scale, float spacing, float pad, float outlineRed,
               float outlineGreen, float outlineBlue, float outlineAlpha, float outlineRadius, float aaRadius,
               float threshold);
    BitmapFont(const BitmapFont &) = delete;
    BitmapFont &operator=(const BitmapFont &) = delete;

    // Replaces the last layout; a negative box side means no centring on that
    // axis. Returns the pen position after the last character. The quads reach
    // as far as the outline colour at this call lets the outline ink: a clear
    // outline made visible later needs a new layout.
    float layout(float size, const char *text, float x, float y, float boxWidth, float boxHeight);
    void render();
    // Quads of an earlier layout of this font, in the current colour.
    void draw(const Array<Vertex> &quads);
    Array<Vertex> &vertices() { return m_vertices; }
    // The cell of the index-th character of the last layout, less the pad; past
    // the end, the cell of a character typed next.
    void characterRect(float size, int index, float *left, float *right, float *bottom, float *top) const;

    // Null outside 0 to 127.
    const Glyph *glyph(int code) const;
    bool hasGlyph(int code) const { return code >= 0 && code < 128; }

    void setOutlineColor(float red, float green, float blue, float alpha);
    void outlineColor(float *red, float *green, float *blue, float *alpha) const;

private:
    // Atlas width per virtual pixel, from the first quad that has a width.
    static float sampleOffset(const Array<Vertex> &quads);
    float textWidth(const unsigned char *text, float s) const;
    // Glyph pixels of the pad, from the letter's edge, that a fragment may ink, at
    // scale s and the outline colour; and the rest of the pad.
    float inkedPad(float s) const;
    float unusedPad(float s) const;
    void appendQuad(const Glyph &g, float penX, float penY, float s, float trim);
    // The outlines of all quads, or their fills.
    void drawPass(const Array<Vertex> &quads, bool outline);

    int m_program;
    int m_distanceMapLocation;
    int m_outlineColorLocation;
    int m_aaRadiusLocation;
    int m_outlineRadiusLocation;
    int m_thresholdLocation;
    int m_sampleOffsetLocation;
    int m_outlinePassLocation;
    Texture m_texture;
    float m_texelWidth;
    float m_texelHeight;
    const Glyph *m_glyphs;
    float m_scale;
    float m_spacing;
    float m_pad;
    float m_outlineColor[4];
    float m_outlineRadius;
    float m_aaRadius;
    float m_threshold;
    float m_layoutX;
    float m_layoutY;
    // Cells whose field is zero throughout.
    std::bitset<128> m_blankCells;
    Array<Vertex> m_vertices;
    // The left and right edges of the laid-out cells, before their trim.
    std::vector<float> m_cellEdges;
};
