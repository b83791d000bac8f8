/*
 * Turns a group's ghost list into static vertex and index buffers and draws them as textured quads
 * whose final placement is left to the shader. The group's settings come first, then build loads
 * texture, list and uniform locations, and after that each frame sets a screen position and calls
 * render. The distance of that position from the centre becomes one normalized length, which goes
 * to the shader and also decides which ghosts can skip mipmapping. The index count ties the halves
 * together: it stays 0 unless both buffers were filled, and render draws nothing then.
 */
#include "game/effects/LensFlare.h"

#include "engine/core/FileStream.h"
#include "engine/core/UV.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "engine/render/WindowMapping.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// While a buffer object is bound, GL reads the pointer arguments of array and draw calls as byte
// offsets into it.
const void *offset(int bytes)
{
    return reinterpret_cast<const void *>(static_cast<long>(bytes));
}

// The fewest window pixels one unit of the flare plane covers in any
// direction under the current matrices and viewport; 0 when the mapping is
// not affine in x and y.
float fewestPixelsPerUnit()
{
    // An affine mapping has the same scale at every x and y, so measuring at the origin is enough
    // for the whole plane.
    const WindowMapping window;
    return window.affineInXY() ? window.pixelsPerUnit(0.0f, 0.0f, 0.0f) : 0.0f;
}

} // namespace

LensFlare::LensFlare()
    : m_screenX(0.0f)
    , m_screenY(0.0f)
    , m_vertexBuffer(0)
    , m_indexBuffer(0)
    , m_built(false)
    , m_indexCount(0)
    , m_maxLength(0.0f)
    , m_lowerLimit(0.0f)
    , m_angle(0.0f)
    , m_invertEnabled(false)
    , m_invert(0.0f)
    , m_2d(false)
    , m_timeLocation(-1)
    , m_sunLocation(-1)
    , m_lengthLocation(-1)
    , m_textureWidth(0)
    , m_textureHeight(0)
    , m_sunPosition(0.0f, 0.0f, 0.0f)
{
}

LensFlare::~LensFlare()
{
    // Flares owned by the static factory are destroyed at program exit, when the device may
    // already be gone. An id of 0 means the buffer was never created.
    RenderDevice *device = RenderDevice::instance();
    if (!device)
        return;
    if (m_vertexBuffer)
        device->deleteBuffer(m_vertexBuffer);
    if (m_indexBuffer)
        device->deleteBuffer(m_indexBuffer);
}

void LensFlare::setScreenPosition(float x, float y)
{
    m_screenX = x;
    m_screenY = y;
}

void LensFlare::readGhosts(const QString &path)
{
    // Clearing comes before the open, so a list that cannot be read leaves no ghosts rather than
    // the old ones.
    m_ghosts.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    LensFlareGhost ghost;
    while (!in.atEnd() && m_ghosts.count() < MaxGhosts) {
        // A line that does not parse is skipped and does not count towards MaxGhosts.
        if (LensFlareGhost::parse(in.readLine(), &ghost))
            m_ghosts.append(ghost);
    }
}

std::vector<float> LensFlare::vertices() const
{
    // Each vertex is x, y, z, w, then 0, g, u, v, then the tint. The offsets 0, 16 and 32 in
    // render rely on this order, so change both together.
    std::vector<float> out;
    out.reserve(size_t(m_ghosts.count()) * 4 * VertexFloats);
    for (const LensFlareGhost &ghost : m_ghosts) {
        const float h = ghost.size * 0.5f;
        // A rotation of exactly 0 means the ghost has none of its own and takes the group's angle.
        // Both are in radians.
        const float a = ghost.rotation == 0.0f ? m_angle : ghost.rotation;
        const float c = std::cos(a), s = std::sin(a);
        // The atlas is a grid of 4 by 4 cells, each a quarter of the texture wide and high. Column
        // 1, row 2 and one cell each way give u 0.25 to 0.5 and v 0.5 to 0.75.
        const float u = ghost.atlasColumn * 0.25f, v = ghost.atlasRow * 0.25f;
        const float du = ghost.cellsWide * 0.25f, dv = ghost.cellsHigh * 0.25f;
        const float corners[4][4] = {{h, h, u + du, v + dv}, {-h, h, u, v + dv}, {-h, -h, u, v}, {h, -h, u + du, v}};
        for (const auto &corner : corners) {
            // The corner is turned about the quad's own centre here; z and w are passed on for the
            // shader to place it.
            const float vertex[VertexFloats] = {corner[0] * c - corner[1] * s, corner[0] * s + corner[1] * c, ghost.z,
                                                ghost.w, 0.0f, ghost.g, corner[2], corner[3], ghost.red, ghost.green,
                                                ghost.blue};
            out.insert(out.end(), vertex, vertex + VertexFloats);
        }
    }
    return out;
}

std::vector<unsigned short> LensFlare::indices() const
{
    std::vector<unsigned short> out;
    out.reserve(size_t(m_ghosts.count()) * 6);
    for (int k = 0; k < m_ghosts.count(); ++k) {
        const int b = k * 4;
        // The corners run round the quad, so 0, 1, 3 and 3, 1, 2 are its two triangles. The second
        // ghost gets 4, 5, 7, 7, 5, 6. With MaxGhosts ghosts the highest index is 65535, the last
        // that 16 bits hold.
        for (int i : {b, b + 1, b + 3, b + 3, b + 1, b + 2})
            out.push_back((unsigned short)i);
    }
    return out;
}

void LensFlare::build()
{
    FileStream::addSearchPath(Directory);
    const QByteArray texture = m_textureName.toUtf8();
    m_texture = TexturePool::instance()->getTexture(texture.constData(), TextureLinear | TextureMipmaps);
    // Without a texture the size stays 0 by 0, and drawsMagnified then answers false for each
    // ghost.
    GLint width = 0, height = 0;
    if (m_texture.id()) {
        glBindTexture(GL_TEXTURE_2D, m_texture.id());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    setTextureSize(width, height);
    readGhosts(QString::fromLatin1(Directory) + QLatin1Char('/') + m_ghostListName);
    RenderDevice *device = RenderDevice::instance();
    // Locations belong to one program, so the flare program has to be in use by now.
    m_timeLocation = device->uniformLocation("time");
    m_sunLocation = device->uniformLocation("sun");
    m_lengthLocation = device->uniformLocation("normalizedlength");
    buildGeometry();
    m_built = true;
}

void LensFlare::buildGeometry()
{
    RenderDevice *device = RenderDevice::instance();
    const int n = m_ghosts.count();
    m_vertexBuffer = device->createVertexBuffer(n * 4 * VertexBytes, false);
    // Six indices of two bytes each make 12 bytes per ghost.
    m_indexBuffer = device->createIndexBuffer(n * 12, false);
    m_indexCount = 0;
    if (n == 0)
        return;
    // A buffer the driver would not map is never drawn.
    void *target = device->mapVertexBuffer(m_vertexBuffer, 0);
    if (!target)
        return;
    const std::vector<float> v = vertices();
    std::memcpy(target, v.data(), v.size() * sizeof(float));
    device->unmapVertexBuffer(m_vertexBuffer);
    target = device->mapIndexBuffer(m_indexBuffer, 0);
    if (!target)
        return;
    const std::vector<unsigned short> i = indices();
    std::memcpy(target, i.data(), i.size() * sizeof(unsigned short));
    device->unmapIndexBuffer(m_indexBuffer);
    // Set last, once both buffers hold their data; the early returns above leave it at 0.
    m_indexCount = n * 6;
}

float LensFlare::normalizedLength() const
{
    // With the sun at (0.3, 0.4) the length is 0.5; a lower limit of 0.1 and a maximum of 0.8 give
    // (0.5 - 0.1) / 0.8 = 0.5. Inverted with 1.2, the length becomes 0.7 and the result 0.75.
    // Nothing is clamped, so a length under the lower limit gives a negative result.
    float length = std::sqrt(m_screenX * m_screenX + m_screenY * m_screenY);
    if (m_invertEnabled)
        length = m_invert - length;
    // Without a divisor the flare stays at its nearest; a division would give
    // the shader infinities.
    return m_maxLength != 0.0f ? (length - m_lowerLimit) / m_maxLength : 0.0f;
}

void LensFlare::setTextureSize(int width, int height)
{
    m_textureWidth = width;
    m_textureHeight = height;
}

// Texels per pixel at most 1/2 keep any level-of-detail estimate below 0
// (estimates run up to sqrt(2) over the exact one).
bool LensFlare::drawsMagnified(const LensFlareGhost &ghost, float length, float pixelsPerUnit) const
{
    // The quad's side in pixels after growing by 1 + w * length. A negative factor mirrors the
    // quad, so its magnitude counts.
    const float side = ghost.size * std::fabs(1.0f + ghost.w * length) * pixelsPerUnit;
    // The longer side of the ghost's atlas area in texels. One cell of a 1024 texel atlas is 256
    // texels, so the ghost must span at least 512 pixels to count as magnified.
    const float texels =
        std::max(float(ghost.cellsWide * m_textureWidth), float(ghost.cellsHigh * m_textureHeight)) * 0.25f;
    return side > 0.0f && texels > 0.0f && texels <= 0.5f * side;
}

void LensFlare::render()
{
    RenderDevice *device = RenderDevice::instance();
    glBindTexture(GL_TEXTURE_2D, m_texture.id());
    // The uniforms go to whichever program is in use, so the caller has to select the flare
    // program first.
    device->setUniform1f(m_timeLocation, GlobalTime::currentTime());
    device->setUniform2(m_sunLocation, UV(m_screenX, m_screenY));
    const float length = normalizedLength();
    device->setUniform1f(m_lengthLocation, length);
    if (m_indexCount == 0)
        return;
    // The pointer calls below record the buffer bound at the time, so this binding must come
    // before them.
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(m_vertexBuffer));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(4, GL_FLOAT, VertexBytes, offset(0));
    // The colour array carries no colour: it brings 0, g, u and v to the shader, and the normal
    // array brings the tint.
    glColorPointer(4, GL_FLOAT, VertexBytes, offset(16));
    glNormalPointer(GL_FLOAT, VertexBytes, offset(32));
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(m_indexBuffer));
    drawGhosts(length);
    // With a buffer left bound, later code that passes client memory addresses would have them
    // read as offsets.
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

// A magnified ghost samples the top level alone, so the trilinear filter's
// level-of-detail work is skipped for it: same pixels, cheaper fill. The big
// ghosts cover most of the screen.
void LensFlare::drawGhosts(float length)
{
    // Without an atlas of its own there is no filter to choose.
    const float pixels = m_texture.id() ? fewestPixelsPerUnit() : 0.0f;
    // The buffers hold the ghosts of the last build. If the list was read again since and grew,
    // the extra ghosts have no indices to draw.
    const int count = std::min(int(m_ghosts.count()), m_indexCount / 6);
    int first = 0;
    while (first < count) {
        // Neighbours with the same answer share one draw call, and list order is kept. Answers
        // yes, yes, no make two calls, of 12 and 6 indices. When pixels is 0 the answer is no
        // throughout, so one call draws them all with the filter untouched.
        const bool magnified = drawsMagnified(m_ghosts[first], length, pixels);
        int end = first + 1;
        while (end < count && drawsMagnified(m_ghosts[end], length, pixels) == magnified)
            ++end;
        if (pixels > 0.0f)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, magnified ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
        glDrawElements(GL_TRIANGLES, (end - first) * 6, GL_UNSIGNED_SHORT, offset(first * 12));
        first = end;
    }
    // The filter is a property of the texture object, not of this draw, so it would otherwise stay
    // changed for the next use of the texture.
    if (pixels > 0.0f)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}
