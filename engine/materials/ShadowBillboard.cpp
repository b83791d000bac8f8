/*
 * Darkens the scene under each visible geometry by multiplying it with a textured square, all
 * squares in a single indexed draw. uploadGeometry only records a rectangle relative to the
 * geometry, and draw turns the records into world positions every frame. Before that, draw reads
 * the texture's pixels back once per texture, estimates the highest mipmap level the squares can
 * sample, and picks the part that is not white up to that level. Positions and texture coordinates
 * must be cut by the same part, or the shadow would be stretched.
 */
#include "engine/materials/ShadowBillboard.h"

#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/WindowMapping.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The squares' texture coordinates run from UvEdge to 1 - UvEdge.
constexpr float UvEdge = 0.01f;
constexpr float UvSpan = 1.0f - 2.0f * UvEdge;
constexpr ShadowBillboard::Reach Whole = {UvEdge, UvEdge, 1.0f - UvEdge, 1.0f - UvEdge};

// An estimate of the level of detail may run up to sqrt(2) over the exact one,
// and the squares' corners leave room for the perspective between them.
constexpr float LevelSlack = 1.4143f * 1.25f;

// Where bilinear samples reach texels first to last of count, a texel wider
// for rounding, within the squares' coordinates. A repeating texture wraps
// samples at its edges round to the other side.
void reachAlong(int first, int last, int count, float *from, float *to)
{
    // Texel i has its centre at (i + 0.5) / count, so bilinear samples touch it from i - 0.5 to i
    // + 1.5; one more texel on each side gives the 1.5 and 2.5 below. Texels 16 to 47 of 64 give
    // 14.5 / 64 = 0.227 to 49.5 / 64 = 0.773.
    if (first == 0 || last == count - 1) {
        *from = UvEdge;
        *to = 1.0f - UvEdge;
        return;
    }
    *from = std::max(UvEdge, (float(first) - 1.5f) / float(count));
    *to = std::min(1.0f - UvEdge, (float(last) + 2.5f) / float(count));
}

} // namespace

ShadowBillboard::ShadowBillboard(SceneGraph *graph, const char *texture)
    : ShadedMaterial(graph, -1, "shadowbillboard", VertexLayout::L20, {"texturemap"}, {})
    , m_offsetX(0)
    , m_offsetY(0)
    , m_positions(0)
    , m_texCoords(0)
    , m_indices(0)
    , m_cutTexCoords(0)
    , m_cutWritten(Whole)
    , m_inkTexture(0)
    , m_textureWidth(0)
    , m_textureHeight(0)
{
    queueFor("texturemap", texture);
}

ShadowBillboard::~ShadowBillboard()
{
    if (RenderDevice *device = RenderDevice::instance()) {
        for (int buffer : {m_positions, m_texCoords, m_cutTexCoords, m_indices})
            device->deleteBuffer(buffer);
    }
}

// The offset goes into a record when its geometry is uploaded, so a change here leaves existing
// records as they are. It is subtracted: an x offset of 1 makes the square run from -2.5 to 0.5.
void ShadowBillboard::setOffset(float x, float y)
{
    m_offsetX = x;
    m_offsetY = y;
}

void ShadowBillboard::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "texturemap");
}

void ShadowBillboard::createShader()
{
    ShadedMaterial::createShader();
    createBuffers();
}

void ShadowBillboard::createBuffers()
{
    RenderDevice *device = RenderDevice::instance();
    m_positions = device->createVertexBuffer(MaxQuads * 4 * 3 * 4, true);
    m_texCoords = device->createVertexBuffer(MaxQuads * 4 * 2 * 4, false);
    m_cutTexCoords = device->createVertexBuffer(MaxQuads * 4 * 2 * 4, true);
    fillTexCoords(m_texCoords, Whole);
    m_indices = device->createIndexBuffer(MaxQuads * 6 * 2, false);
    if (unsigned short *index = static_cast<unsigned short *>(device->mapIndexBuffer(m_indices, 0))) {
        for (int q = 0; q < MaxQuads; ++q) {
            // Square 1 gets the indices 4, 5, 6, 4, 6, 7. The last vertex is 4 * 999 + 3 = 3999,
            // well within 16 bits.
            const unsigned short k = static_cast<unsigned short>(4 * q);
            const unsigned short quad[6] = {k, static_cast<unsigned short>(k + 1), static_cast<unsigned short>(k + 2),
                                            k, static_cast<unsigned short>(k + 2), static_cast<unsigned short>(k + 3)};
            std::copy(quad, quad + 6, index + q * 6);
        }
        device->unmapIndexBuffer(m_indices);
    }
}

void ShadowBillboard::uploadGeometry(Geometry *geometry)
{
    const Record record{geometry, -1.5f - m_offsetX, -1.5f - m_offsetY, 1.5f - m_offsetX, 1.5f - m_offsetY};
    // One record per geometry: a second one would multiply the same shadow in twice.
    for (Record &known : m_records) {
        if (known.geometry == geometry) {
            known = record;
            return;
        }
    }
    m_records.push_back(record);
}

void ShadowBillboard::removeMesh(Mesh *mesh)
{
    Material::removeMesh(mesh);
    // Asks each recorded geometry for its owner, so the geometries must still exist when their
    // mesh is removed.
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [mesh](const Record &r) { return r.geometry->owner() == mesh; }),
                    m_records.end());
}

void ShadowBillboard::forgetGeometry(Geometry *geometry)
{
    Material::forgetGeometry(geometry);
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [geometry](const Record &r) { return r.geometry == geometry; }),
                    m_records.end());
}

int ShadowBillboard::writeQuads(const Reach *reach)
{
    RenderDevice *device = RenderDevice::instance();
    float *out = static_cast<float *>(device->mapVertexBuffer(m_positions, 0));
    if (!out)
        return 0;
    // u runs with x from the squares' first corner, v against y.
    const float u0 = reach ? ((*reach)[0] - UvEdge) / UvSpan : 0.0f, u1 = reach ? ((*reach)[2] - UvEdge) / UvSpan : 0.0f;
    // The square's lower y edge carries the larger v, so v0 comes from the reach's upper end. A v
    // range of 0.5 to 0.99 keeps the half from v0 = 0 to v1 = 0.5.
    const float v0 = reach ? (1.0f - UvEdge - (*reach)[3]) / UvSpan : 0.0f;
    const float v1 = reach ? (1.0f - UvEdge - (*reach)[1]) / UvSpan : 0.0f;
    int quads = 0;
    for (const Record &r : m_records) {
        // The buffers hold MaxQuads squares; visible records beyond that are not drawn, while
        // hidden ones take no place.
        if (quads == MaxQuads)
            break;
        if (!r.geometry->isVisible())
            continue;
        // Only the position is used, so the squares stay level and aligned to the axes however the
        // geometry turns or scales.
        const Vector at = r.geometry->worldMatrix().getTranslation();
        float x0 = r.x0 + at.x, y0 = r.y0 + at.y, x1 = r.x1 + at.x, y1 = r.y1 + at.y;
        if (reach) {
            const float w = r.x1 - r.x0, h = r.y1 - r.y0;
            // A u range of 0.255 to 0.745 gives u0 = 0.25 and u1 = 0.75, which cuts a square from
            // -1.5 to 1.5 down to -0.75 to 0.75.
            x0 = r.x0 + u0 * w + at.x, x1 = r.x0 + u1 * w + at.x;
            y0 = r.y0 + v0 * h + at.y, y1 = r.y0 + v1 * h + at.y;
        }
        const float quad[12] = {x0, y0, Height, x1, y0, Height, x1, y1, Height, x0, y1, Height};
        std::copy(quad, quad + 12, out + quads * 12);
        ++quads;
    }
    device->unmapVertexBuffer(m_positions);
    return quads;
}

bool ShadowBillboard::fillTexCoords(int buffer, const Reach &reach)
{
    RenderDevice *device = RenderDevice::instance();
    float *uv = static_cast<float *>(device->mapVertexBuffer(buffer, 0));
    if (!uv)
        return false;
    // The corners follow the order of the positions in writeQuads. All MaxQuads squares are filled
    // alike, so a changing number of visible ones needs no rewrite.
    const float corners[8] = {reach[0], reach[3], reach[2], reach[3], reach[2], reach[1], reach[0], reach[1]};
    for (int q = 0; q < MaxQuads; ++q)
        std::copy(corners, corners + 8, uv + q * 8);
    device->unmapVertexBuffer(buffer);
    return true;
}

bool ShadowBillboard::writeCutTexCoords(const Reach &reach)
{
    // When mapping fails, m_cutWritten keeps its old value, so the next frame tries again.
    if (reach != m_cutWritten && !fillTexCoords(m_cutTexCoords, reach))
        return false;
    m_cutWritten = reach;
    return true;
}

void ShadowBillboard::readInk()
{
    const unsigned id = texture(0).id();
    // An id of 0 means there is no texture yet, and the next draw asks again.
    if (!id || id == m_inkTexture)
        return;
    m_inkTexture = id;
    m_reach.clear();
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<unsigned char> rgba;
    // Stops at the 1 x 1 level or at the first level that does not exist, whose size reads as 0. A
    // full 64 x 32 chain has seven levels.
    for (int level = 0;; ++level) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width <= 0 || height <= 0)
            break;
        rgba.resize(size_t(width) * size_t(height) * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        addLevel(rgba.data(), width, height);
        if (width == 1 && height == 1)
            break;
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

void ShadowBillboard::addLevel(const unsigned char *rgba, int width, int height)
{
    if (m_reach.empty()) {
        m_textureWidth = width;
        m_textureHeight = height;
    }
    // The bounds start inside out, so right is still -1 if the level is all white.
    int left = width, right = -1, bottom = height, top = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char *t = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            // The four bytes ANDed give 255 only if each of them is 255.
            if ((t[0] & t[1] & t[2] & t[3]) != 255) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
    }
    // A texture all white has nothing to cut to; the squares stay whole.
    Reach level = m_reach.empty() ? Whole : m_reach.back();
    if (right >= 0) {
        Reach own;
        reachAlong(left, right, width, &own[0], &own[2]);
        reachAlong(bottom, top, height, &own[1], &own[3]);
        // Joined with the levels before it, since one draw may sample several levels. A reach
        // therefore never shrinks as the level rises.
        if (m_reach.empty())
            level = own;
        else
            level = {std::min(level[0], own[0]), std::min(level[1], own[1]), std::max(level[2], own[2]),
                     std::max(level[3], own[3])};
    }
    m_reach.push_back(level);
}

ShadowBillboard::Reach ShadowBillboard::reach(int level) const
{
    // A level not read may hold anything.
    if (level >= int(m_reach.size()))
        return Whole;
    // Level -1 samples the top level alone, which is entry 0.
    return m_reach[size_t(std::max(level, 0))];
}

float ShadowBillboard::largestTexelsPerPixel() const
{
    const WindowMapping window;
    float largest = 0.0f;
    for (const Record &r : m_records) {
        if (!r.geometry->isVisible())
            continue;
        const Vector at = r.geometry->worldMatrix().getTranslation();
        // 64 texels across 3 units make 64 * 0.98 / 3 = 20.9 texels per unit; at 10 pixels per
        // unit that is 2.09 texels per pixel.
        const float texelsPerUnit = std::max(float(m_textureWidth) * UvSpan / (r.x1 - r.x0),
                                             float(m_textureHeight) * UvSpan / (r.y1 - r.y0));
        for (const float x : {r.x0, r.x1}) {
            for (const float y : {r.y0, r.y1}) {
                const float pixels = window.pixelsPerUnit(x + at.x, y + at.y, Height);
                // Written as a negation so that a NaN also counts as unusable. One such corner
                // gives up the estimate for all squares.
                if (!window.inFront(x + at.x, y + at.y, Height) || !(pixels > 0.0f))
                    return std::numeric_limits<float>::infinity();
                largest = std::max(largest, texelsPerUnit / pixels);
            }
        }
    }
    return largest;
}

int ShadowBillboard::highestLevelSampled() const
{
    // With 2.09 texels per pixel this is 3.70, whose log2 is 1.89, so levels 1 and 2 may be
    // sampled and the result is 2.
    const float texels = largestTexelsPerPixel() * LevelSlack;
    if (texels < 1.0f)
        return -1;
    // Infinity cannot be converted to int; 1000 lies beyond the levels read, so reach gives the
    // whole square.
    if (!std::isfinite(texels))
        return 1000;
    // Trilinear takes the level below the level of detail and the one after it.
    return std::min(1000, int(std::floor(std::log2(texels))) + 1);
}

void ShadowBillboard::draw()
{
    bind();
    readInk();
    const int level = m_reach.empty() ? 1000 : highestLevelSampled();
    const Reach cut = reach(level);
    // If the cut coordinates cannot be written, the positions stay whole too and go with the uncut
    // coordinates.
    const bool cutting = cut != Whole && writeCutTexCoords(cut);
    const int quads = writeQuads(cutting ? &cut : nullptr);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(m_positions));
    glVertexPointer(3, GL_FLOAT, 12, nullptr);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(cutting ? m_cutTexCoords : m_texCoords));
    glTexCoordPointer(2, GL_FLOAT, 8, nullptr);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(m_indices));
    // Magnified everywhere, trilinear samples the top level alone, as the
    // plain filter does without working out the level.
    GLint filter = 0;
    // The filter belongs to the texture object and outlasts this draw, so the old value is fetched
    // here and put back before unbind.
    if (level < 0) {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    if (quads > 0)
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    if (level < 0)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    unbind();
}

void ShadowBillboard::applyState()
{
    // The squares leave no depth behind, so they cannot hide anything drawn later.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The result is the scene's colour times the texel's: white changes nothing, and two
    // overlapping squares of 0.5 leave a quarter.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.001f);
}

void ShadowBillboard::restoreState()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_ALPHA_TEST);
}
