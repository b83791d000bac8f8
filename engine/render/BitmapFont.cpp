#include "engine/render/BitmapFont.h"

#include "engine/core/Quat.h"
#include "engine/image/Image.h"
#include "engine/image/ImagePool.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"

#include <GL/gl.h>
#include <QOpenGLContext>

#include <algorithm>
#include <cmath>
#include <map>

namespace {
// The letter whose cell gives the line metrics.
constexpr int MetricsCode = 'M';
// The atlas holds 0.5 + d / FieldRange, d in glyph pixels; the outline program
// smooths over at least the width of a pixel reckoned on an atlas this wide.
constexpr float FieldRange = 64.0f;
constexpr float ProgramAtlasWidth = 2048.0f;

Vertex corner(float x, float y, float u, float v)
{
    Vertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

struct FontProgram
{
    int id;
    int distanceMap;
    int outlineColor;
    int aaRadius;
    int outlineRadius;
    int threshold;
    int sampleOffset;
    int outlinePass;
};

FontProgram compileFontProgram()
{
    RenderDevice *device = RenderDevice::instance();
    FontProgram program;
    // loadShader leaves the program current for the lookups.
    program.id = device->loadShader("fontoutlines-vert.glsl", "fontoutlines-frag.glsl");
    program.distanceMap = device->uniformLocation("distanceMap");
    program.outlineColor = device->uniformLocation("outlineColor");
    program.aaRadius = device->uniformLocation("aaRadius");
    program.outlineRadius = device->uniformLocation("outlineRadius");
    program.threshold = device->uniformLocation("threshold");
    program.sampleOffset = device->uniformLocation("sampleOffset");
    program.outlinePass = device->uniformLocation("outlinePass");
    device->useShader(0);
    return program;
}

// Every font of a group of contexts that share their objects draws with one
// program: compiling it is the slow part of making a font.
FontProgram fontProgram()
{
    // Never destroyed: a group may go after the static destructors have run.
    static auto *const programs = new std::map<const QOpenGLContextGroup *, FontProgram>;
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    QOpenGLContextGroup *group = context ? context->shareGroup() : nullptr;
    const auto found = programs->find(group);
    if (group && found != programs->end())
        return found->second;
    const FontProgram program = compileFontProgram();
    if (group && program.id) {
        (*programs)[group] = program;
        QObject::connect(group, &QObject::destroyed, [group] { programs->erase(group); });
    }
    return program;
}

// A cell inside the atlas whose field (the red channel) is zero on every texel.
bool cellIsBlank(const Image &atlas, const Glyph &g)
{
    if (int(g.x) + int(g.width) > atlas.width() || int(g.y) + int(g.height) > atlas.height())
        return false;
    for (int y = g.y; y < int(g.y) + int(g.height); ++y) {
        const unsigned *row = atlas.scanline(y);
        for (int x = g.x; x < int(g.x) + int(g.width); ++x) {
            if (row[x] & 0x00ff0000u)
                return false;
        }
    }
    return true;
}
}

BitmapFont::BitmapFont(const char *imageName, const Glyph *glyphs, float scale, float spacing, float pad,
                       float outlineRed, float outlineGreen, float outlineBlue, float outlineAlpha,
                       float outlineRadius, float aaRadius, float threshold)
    : m_glyphs(glyphs)
    , m_scale(scale)
    , m_spacing(spacing)
    , m_pad(pad)
    , m_outlineColor{outlineRed, outlineGreen, outlineBlue, outlineAlpha}
    , m_outlineRadius(outlineRadius)
    , m_aaRadius(aaRadius)
    , m_threshold(threshold)
    , m_layoutX(0)
    , m_layoutY(0)
{
    const FontProgram program = fontProgram();
    m_program = program.id;
    m_distanceMapLocation = program.distanceMap;
    m_outlineColorLocation = program.outlineColor;
    m_aaRadiusLocation = program.aaRadius;
    m_outlineRadiusLocation = program.outlineRadius;
    m_thresholdLocation = program.threshold;
    m_sampleOffsetLocation = program.sampleOffset;
    m_outlinePassLocation = program.outlinePass;

    const Image *atlas = ImagePool::instance()->getImage(imageName);
    // Every font of the atlas draws from one texture.
    m_texture = TexturePool::instance()->getTexture(imageName, *atlas, TextureLinear | TextureClamp);
    m_texelWidth = 1.0f / float(atlas->width());
    m_texelHeight = 1.0f / float(atlas->height());
    for (int code = 0; code < 128; ++code)
        m_blankCells[size_t(code)] = cellIsBlank(*atlas, m_glyphs[code]);
}

float BitmapFont::layout(float size, const char *text, float x, float y, float boxWidth, float boxHeight)
{
    // Read as unsigned so that codes of 128 and above are skipped, never used as negative indexes.
    const unsigned char *codes = reinterpret_cast<const unsigned char *>(text ? text : "");
    m_vertices.clear();
    m_cellEdges.clear();
    m_layoutX = x;
    m_layoutY = y;
    const float s = m_scale * size;
    float penX = x - m_pad * s;
    if (boxWidth >= 0.0f)
        penX += (boxWidth - textWidth(codes, s)) * 0.5f;
    float penY = y;
    if (boxHeight >= 0.0f)
        penY = y - (boxHeight - s * (float(m_glyphs[MetricsCode].height) - 2.0f * m_pad)) * 0.5f;
    const float trim = unusedPad(s);
    for (const unsigned char *c = codes; *c; ++c) {
        if (*c >= 128)
            continue;
        const Glyph &g = m_glyphs[*c];
        appendQuad(g, penX, penY, s, trim);
        penX += (float(g.xAdvance) + m_spacing) * s;
    }
    return penX;
}

float BitmapFont::textWidth(const unsigned char *text, float s) const
{
    float sum = 0.0f;
    for (const unsigned char *c = text; *c; ++c) {
        if (*c < 128)
            sum += float(m_glyphs[*c].xAdvance) + m_spacing;
    }
    return s * (2.0f * m_pad + sum - m_spacing);
}

// Outside the letter the field falls by one unit every FieldRange pixels; the
// fill and a visible outline smooth over the program's radius below their
// edges. A clear outline adds nothing to the fill's alpha.
float BitmapFont::inkedPad(float s) const
{
    const float pixel = std::fabs(m_texelWidth / s) * ProgramAtlasWidth / FieldRange;
    const float outline = m_outlineColor[3] != 0.0f ? std::max(m_outlineRadius, 0.0f) : 0.0f;
    const float reach = std::max(m_aaRadius, pixel) + outline - m_threshold;
    // A pixel for the linear filter's footprint and one for the field's rounding.
    return std::ceil(std::max(reach, 0.0f) * FieldRange) + 2.0f;
}

float BitmapFont::unusedPad(float s) const
{
    if (s == 0.0f)
        return 0.0f;
    return std::max(m_pad - inkedPad(s), 0.0f);
}

void BitmapFont::appendQuad(const Glyph &g, float penX, float penY, float s, float trim)
{
    const float left = penX - float(g.xOffset) * s;
    m_cellEdges.push_back(left);
    m_cellEdges.push_back(left + float(g.width) * s);
    float tx, ty;
    if (trim > 0.0f && m_blankCells[g.code & 127u] && inkedPad(s) < 0.5f * FieldRange) {
        // The field's floor is beyond every smoothing's reach: such a cell inks
        // nothing, so its quad shrinks to the cell's centre.
        tx = float(g.width) * 0.5f;
        ty = float(g.height) * 0.5f;
    } else {
        // An empty cell stays as it is.
        tx = ty = float(g.width) > 2.0f * trim && float(g.height) > 2.0f * trim ? trim : 0.0f;
    }
    const float x0 = left + tx * s;
    const float x1 = left + (float(g.width) - tx) * s;
    const float y0 = penY - (float(g.yOffset) + ty) * s;
    const float y1 = penY - (float(g.yOffset + g.height) - ty) * s;
    const float u0 = (float(g.x) + tx) * m_texelWidth;
    const float u1 = (float(g.x + g.width) - tx) * m_texelWidth;
    const float v0 = (float(g.y) + ty) * m_texelHeight;
    const float v1 = (float(g.y + g.height) - ty) * m_texelHeight;
    m_vertices.append(corner(x0, y0, u0, v1));
    m_vertices.append(corner(x1, y0, u1, v1));
    m_vertices.append(corner(x1, y1, u1, v0));
    m_vertices.append(corner(x0, y1, u0, v0));
}

void BitmapFont::render()
{
    draw(m_vertices);
}

void BitmapFont::draw(const Array<Vertex> &quads)
{
    if (quads.count() < 4)
        return;
    RenderDevice *device = RenderDevice::instance();
    device->useShader(m_program);
    glBindTexture(GL_TEXTURE_2D, m_texture.id());
    device->setUniform1i(m_distanceMapLocation, 0);
    device->setUniform4(m_outlineColorLocation,
                        Quat(m_outlineColor[0], m_outlineColor[1], m_outlineColor[2], m_outlineColor[3]));
    device->setUniform1f(m_aaRadiusLocation, m_aaRadius);
    device->setUniform1f(m_outlineRadiusLocation, m_outlineRadius);
    device->setUniform1f(m_thresholdLocation, m_threshold);
    device->setUniform1f(m_sampleOffsetLocation, sampleOffset(quads));
    // Every outline before any fill: a letter's outline reaches over its
    // neighbour's ink, which at small sizes would cut strokes off.
    if (m_outlineColor[3] != 0.0f)
        drawPass(quads, true);
    drawPass(quads, false);
    device->useShader(0);
}

void BitmapFont::drawPass(const Array<Vertex> &quads, bool outline)
{
    RenderDevice::instance()->setUniform1f(m_outlinePassLocation, outline ? 1.0f : 0.0f);
    glBegin(GL_QUADS);
    for (int i = 0; i < quads.count(); ++i) {
        glTexCoord2f(quads[i].u, quads[i].v);
        glVertex3f(quads[i].x, quads[i].y, 0.0f);
    }
    glEnd();
}

float BitmapFont::sampleOffset(const Array<Vertex> &quads)
{
    // A leading control character has an empty quad, which would divide by zero.
    for (int i = 0; i + 1 < quads.count(); i += 4) {
        const float width = quads[i + 1].x - quads[i].x;
        if (width != 0.0f)
            return (quads[i + 1].u - quads[i].u) / width;
    }
    return 0.0f;
}

void BitmapFont::characterRect(float size, int index, float *left, float *right, float *bottom, float *top) const
{
    const float s = m_scale * size;
    const Glyph &m = m_glyphs[MetricsCode];
    const int quads = int(m_cellEdges.size() / 2);
    if (index < 0)
        index = 0;
    float l, r;
    if (quads == 0) {
        l = m_layoutX;
        r = l + float(m.xAdvance) * s + 2.0f * m_pad * s;
    } else if (index >= quads) {
        const float lastRight = m_cellEdges[size_t(quads) * 2 - 1];
        l = lastRight - 2.0f * m_pad * s + m_spacing * s;
        r = l + float(m.xAdvance) * s + 2.0f * m_pad * s;
    } else {
        l = m_cellEdges[size_t(index) * 2];
        r = m_cellEdges[size_t(index) * 2 + 1];
    }
    *left = l + m_pad * s;
    *right = r - m_pad * s;
    *bottom = m_layoutY - float(m.yOffset) * s - m_pad * s;
    *top = m_layoutY - float(m.height + m.yOffset) * s + m_pad * s;
}

const Glyph *BitmapFont::glyph(int code) const
{
    return hasGlyph(code) ? &m_glyphs[code] : nullptr;
}

void BitmapFont::setOutlineColor(float red, float green, float blue, float alpha)
{
    m_outlineColor[0] = red;
    m_outlineColor[1] = green;
    m_outlineColor[2] = blue;
    m_outlineColor[3] = alpha;
}

void BitmapFont::outlineColor(float *red, float *green, float *blue, float *alpha) const
{
    *red = m_outlineColor[0];
    *green = m_outlineColor[1];
    *blue = m_outlineColor[2];
    *alpha = m_outlineColor[3];
}
