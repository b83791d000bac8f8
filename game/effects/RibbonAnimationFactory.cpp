/*
 * Builds one flat ribbon mesh in GL buffers and draws it for each live ribbon, leaving the bending
 * to the vertex program. Program, texture and buffers are static, so all factories draw from the
 * same strip, while each instance owns its list of ribbons. initialize has to run with a GL
 * context before render can show anything. From then on addRibbon queues a ribbon at time 0, and
 * render advances its clock, draws it and deletes it once its lifetime has passed.
 */
#include "game/effects/RibbonAnimationFactory.h"

#include "engine/core/FileStream.h"
#include "engine/core/Quat.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "game/effects/Ribbon.h"
#include "server/common/Random.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

Texture RibbonAnimationFactory::s_texture;
int RibbonAnimationFactory::s_program = 0;
int RibbonAnimationFactory::s_timeLocation = -1;
int RibbonAnimationFactory::s_fieldLocation = -1;
int RibbonAnimationFactory::s_offsetLocation = -1;
int RibbonAnimationFactory::s_vertexBuffer = 0;
int RibbonAnimationFactory::s_indexBuffer = 0;
bool RibbonAnimationFactory::s_stripFilled = false;

namespace {

constexpr float StripRun = 18.849556f; // 6 pi
// The offsets run from 0.628 for pass 1 to 6.283 for pass 10, so the copies stand evenly round a
// full circle.
constexpr float CircleStep = 0.62831855f; // 2 pi / 10
constexpr int Passes = 10;

} // namespace

RibbonAnimationFactory::RibbonAnimationFactory(QObject *parent)
    : QObject(parent)
{
}

// Frees the ribbons only; the GL objects are class-wide and may still serve another factory.
RibbonAnimationFactory::~RibbonAnimationFactory()
{
    qDeleteAll(m_ribbons);
}

std::vector<float> RibbonAnimationFactory::stripVertices()
{
    // Two rows of 500 vertices, row 1 starting at vertex 500. Floats 2 to 5 (z and the normal)
    // keep the 0 they are filled with here.
    std::vector<float> v(size_t(2 * StripLength) * 8, 0.0f);
    for (int i = 0; i < 2; ++i) {
        for (int b = 0; b < StripLength; ++b) {
            float *out = &v[size_t(b + StripLength * i) * 8];
            // Divides by 500, so x stops one step short of 6 pi, whereas the texture coordinate
            // below divides by 499 and reaches exactly 1 at the last column.
            out[0] = float(b) / StripLength * StripRun;
            out[1] = float(i) * 0.5f;
            out[6] = float(b) / (StripLength - 1);
            out[7] = float(i);
        }
    }
    return v;
}

std::vector<uint16_t> RibbonAnimationFactory::stripIndices()
{
    std::vector<uint16_t> indices;
    indices.reserve(IndexCount);
    // Each of the 499 gaps between columns gives two triangles: 499 * 6 = 2994, which IndexCount
    // must equal because drawStrip draws that many. For b = 0 they are 0, 500, 1 and 1, 500, 501.
    // The highest index, 999, fits 16 bits.
    for (int b = 0; b < StripLength - 1; ++b) {
        for (int k : {b, b + StripLength, b + 1, b + 1, b + StripLength, b + StripLength + 1})
            indices.push_back(uint16_t(k));
    }
    return indices;
}

void RibbonAnimationFactory::initialize()
{
    FileStream::addSearchPath("data/effects/ribbons/shaders");
    FileStream::addSearchPath("data/effects/ribbons/images");
    RenderDevice *device = RenderDevice::instance();
    if (!device)
        return;
    s_texture = TexturePool::instance()->getTexture("ribbon", 3);
    s_program = device->loadShader("ribbon-vert.glsl", "ribbon-frag.glsl");
    // The lookups pass only a name and no program, so they stay directly behind the load.
    s_timeLocation = device->uniformLocation("time");
    s_fieldLocation = device->uniformLocation("fieldPosition");
    s_offsetLocation = device->uniformLocation("circleOffset");
    device->useShader(0);
    // The id is shared, so a later call or a second factory keeps the strip already made.
    if (!s_vertexBuffer)
        createStrip();
}

void RibbonAnimationFactory::createStrip()
{
    RenderDevice *device = RenderDevice::instance();
    const std::vector<float> vertices = stripVertices();
    const std::vector<uint16_t> indices = stripIndices();
    s_vertexBuffer = device->createVertexBuffer(int(vertices.size() * sizeof(float)), false);
    s_indexBuffer = device->createIndexBuffer(int(indices.size() * sizeof(uint16_t)), false);
    // Turns true only when both copies succeeded; vertices without indices count as not filled.
    bool filled = false;
    if (void *out = device->mapVertexBuffer(s_vertexBuffer, 0)) {
        std::memcpy(out, vertices.data(), vertices.size() * sizeof(float));
        device->unmapVertexBuffer(s_vertexBuffer);
        if (void *index = device->mapIndexBuffer(s_indexBuffer, 0)) {
            std::memcpy(index, indices.data(), indices.size() * sizeof(uint16_t));
            device->unmapIndexBuffer(s_indexBuffer);
            filled = true;
        }
    }
    // Unbound again, because with a buffer bound GL reads client array pointers as offsets into
    // it.
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    // A buffer the driver would not map is never drawn.
    s_stripFilled = filled;
}

void RibbonAnimationFactory::addRibbon(float column, float row)
{
    // Moves to the middle of the cell and flips the row, as y falls with rising rows: column 3,
    // row 4 becomes (3.5, -4.5, 0, 1). The list owns the new ribbon until render or the destructor
    // deletes it.
    m_ribbons.append(new Ribbon{0.0f, {column + 0.5f, -(row + 0.5f), 0.0f, 1.0f}});
}

void RibbonAnimationFactory::drawStrip()
{
    // Must precede the pointer calls, which record the array buffer bound at that moment. Their
    // last arguments are then byte offsets: normals after 3 floats (12), texture coordinates after
    // 6 (24).
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(s_vertexBuffer));
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(s_indexBuffer));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, VertexBytes, nullptr);
    glNormalPointer(GL_FLOAT, VertexBytes, reinterpret_cast<const void *>(12));
    glTexCoordPointer(2, GL_FLOAT, VertexBytes, reinterpret_cast<const void *>(24));
    glDrawElements(GL_TRIANGLES, IndexCount, GL_UNSIGNED_SHORT, nullptr);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

void RibbonAnimationFactory::render(float dt)
{
    RenderDevice *device = RenderDevice::instance();
    // Written as a negated test so that a NaN dt is turned away too.
    if (m_ribbons.isEmpty() || !(dt > 0.0f) || !device)
        return;
    device->setCulling(false);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float step = dt * 0.001f;
    QList<Ribbon *> finished;
    for (Ribbon *ribbon : std::as_const(m_ribbons)) {
        // The clock gains 0.0135 for each unit of dt, so a lifetime of 8 is used up after about
        // 593 units. It also runs when the strip was not filled, so ribbons expire even if none is
        // drawn.
        ribbon->time += step * 13.5f;
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, s_texture.id());
        device->useShader(s_program);
        for (int k = 1; k <= Passes && s_stripFilled; ++k) {
            device->setUniform1f(s_timeLocation, ribbon->time);
            const float *f = ribbon->fieldPosition;
            device->setUniform4(s_fieldLocation, Quat(f[0], f[1], f[2], f[3]));
            device->setUniform1f(s_offsetLocation, float(k) * CircleStep);
            drawStrip();
        }
        device->useShader(0);
        glDisable(GL_TEXTURE_2D);
        if (ribbon->time > Lifetime)
            finished.append(ribbon);
    }
    // Removal waits until the loop above is done, since taking entries out of the list would upset
    // its iteration. A ribbon is thus still drawn in the frame in which it passes its lifetime.
    for (Ribbon *ribbon : std::as_const(finished)) {
        m_ribbons.removeOne(ribbon);
        delete ribbon;
    }
    device->setCulling(true);
    // Depth stays off for what the scene draws after the ribbons.
    glDisable(GL_BLEND);
}

void RibbonAnimationFactory::unitTest1()
{
    addRibbon(float(Random::bounded(13)), float(Random::bounded(11)));
    // Draws a new random wait of 2000 ms or more. Setting the interval does not start a stopped
    // timer; a running one goes on with the new value.
    m_testTimer.setInterval(2000 + Random::bounded(6000));
}
