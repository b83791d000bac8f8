/*
 * Acts as a render device that keeps what it is told in maps and counters, which tests read back.
 * Buffers, programs and uniforms live in memory alone, while texture, framebuffer and renderbuffer
 * names come from GL when a context is current. Ids are the keys: later calls find a record by id,
 * through the bound texture or through the current program. A uniform name gets its number from
 * uniformLocation(), a setter stores values under that number, and uniform() goes from name to
 * number to values. The same program must be current for the first two steps.
 */
#include "RecordingDevice.h"

#include "engine/render/GLExtensions.h"

#include <QOpenGLContext>

#include <algorithm>
#include <cstring>

// Counted ids start at 1 because 0 stands for no program and no bound texture. The projection
// starts as identity since setFrustum() multiplies onto it.
RecordingDevice::RecordingDevice()
    : m_nextId(1)
    , m_viewport{0, 0, 0, 0}
{
    projection.setIdentity();
    lastPushed.setIdentity();
}

int RecordingDevice::freshId()
{
    return m_nextId++;
}

// Asks GL for a name and notes it in the set, or falls back to a counted id when there is no
// current context or no entry point. The set later tells deleteName() which ids GL knows.
int RecordingDevice::freshName(void (*make)(int, unsigned int *), std::set<int> &real)
{
    if (!QOpenGLContext::currentContext() || !make)
        return freshId();
    GLuint name = 0;
    make(1, &name);
    real.insert(int(name));
    return int(name);
}

void RecordingDevice::deleteName(void (*remove)(int, const unsigned int *), std::set<int> &real, int id)
{
    // Nothing erased means the id was counted here or has already been deleted, so GL must not be
    // called for it.
    if (real.erase(id) == 0)
        return;
    const GLuint name = GLuint(id);
    remove(1, &name);
}

int RecordingDevice::freshTextureId()
{
    return freshName(glGenTextures, m_glTextures);
}

bool RecordingDevice::init()
{
    m_initialized = true;
    return true;
}

void RecordingDevice::clear()
{
    ++clears;
}

void RecordingDevice::resize(int width, int height)
{
    m_width = width;
    m_height = height;
    int x, y, w, h;
    // The viewport is the letterboxed part of the surface, and setting it counts in viewportCalls
    // too.
    letterbox(width, height, &x, &y, &w, &h);
    setViewport(x, y, w, h);
}

void RecordingDevice::setViewport(int x, int y, int w, int h)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = w;
    m_viewport[3] = h;
    ++viewportCalls;
}

void RecordingDevice::viewport(int *x, int *y, int *w, int *h) const
{
    if (x)
        *x = m_viewport[0];
    if (y)
        *y = m_viewport[1];
    if (w)
        *w = m_viewport[2];
    if (h)
        *h = m_viewport[3];
}

void RecordingDevice::mapToVirtual(int *x, int *y, int virtualWidth, int virtualHeight) const
{
    mapThroughViewport(x, y, virtualWidth, virtualHeight, m_viewport);
}

void RecordingDevice::setFrustum(float f, float aspect, float nearPlane, float farPlane)
{
    // f is the half height at distance 1: with f 0.5, near plane 2 and aspect 1.5, top is 1 and
    // right is 1.5.
    const float top = nearPlane * f;
    const float bottom = -nearPlane * f;
    Matrix frustum;
    frustum.makeFrustum(bottom * aspect, top * aspect, bottom, top, nearPlane, farPlane);
    // Multiplies onto the present projection, so a caller wanting a plain frustum resets it first,
    // as setProjection() does.
    projection = frustum * projection;
}

void RecordingDevice::setProjection(const Matrix &view, float f, float nearPlane, float farPlane, bool perspectiveProjection)
{
    projection.setIdentity();
    perspective = perspectiveProjection;
    if (perspectiveProjection) {
        // The aspect comes from the recorded viewport, so a viewport with a height above 0 must be
        // set before this call.
        setFrustum(f, float(m_viewport[2]) / float(m_viewport[3]), nearPlane, farPlane);
    } else {
        const float halfWidth = 2.8f / f;
        // Half height is 9/16 of half width, whatever the viewport: f 2 gives 1.4 and 0.7875.
        const float halfHeight = halfWidth * 9.0f * 0.0625f;
        projection.makeOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    projection = view * projection;
}

void RecordingDevice::pushMatrix(const Matrix &m)
{
    // Only the latest matrix is kept; popMatrix() lowers the depth but does not bring an earlier
    // one back.
    lastPushed = m;
    ++matrixDepth;
}

void RecordingDevice::popMatrix()
{
    --matrixDepth;
}

int RecordingDevice::genBuffer()
{
    const int id = freshId();
    buffers[id] = BufferRecord();
    return id;
}

void RecordingDevice::deleteBuffer(int id)
{
    buffers.erase(id);
}

int RecordingDevice::genFramebuffer()
{
    const int id = freshName(GLExtensions::glGenFramebuffersEXT, m_glFramebuffers);
    framebuffers.insert(id);
    return id;
}

void RecordingDevice::deleteFramebuffer(int id)
{
    framebuffers.erase(id);
    deleteName(GLExtensions::glDeleteFramebuffersEXT, m_glFramebuffers, id);
}

int RecordingDevice::genRenderbuffer()
{
    const int id = freshName(GLExtensions::glGenRenderbuffersEXT, m_glRenderbuffers);
    renderbuffers.insert(id);
    return id;
}

void RecordingDevice::deleteRenderbuffer(int id)
{
    renderbuffers.erase(id);
    deleteName(GLExtensions::glDeleteRenderbuffersEXT, m_glRenderbuffers, id);
}

int RecordingDevice::createVertexBuffer(int bytes, bool dynamic)
{
    const int id = genBuffer();
    allocateVertexBuffer(id, bytes, dynamic);
    return id;
}

void RecordingDevice::allocateVertexBuffer(int id, int bytes, bool dynamic)
{
    BufferRecord &buffer = buffers[id];
    buffer.index = false;
    buffer.dynamic = dynamic;
    // Old contents are dropped and the new bytes are zero; a negative size gives an empty buffer.
    // Pointers from an earlier mapBuffer() must not be used after this.
    buffer.bytes.assign(std::max(bytes, 0), 0);
}

void *RecordingDevice::mapBuffer(int id)
{
    auto it = buffers.find(id);
    // An unknown id or an empty buffer maps to null. Otherwise the pointer leads straight into the
    // record, so writes are kept without a copy at unmapping.
    if (it == buffers.end() || it->second.bytes.empty())
        return nullptr;
    it->second.mapped = true;
    return it->second.bytes.data();
}

void *RecordingDevice::mapVertexBuffer(int id, int)
{
    return mapBuffer(id);
}

void RecordingDevice::unmapVertexBuffer(int id)
{
    auto it = buffers.find(id);
    if (it != buffers.end())
        it->second.mapped = false;
}

int RecordingDevice::createIndexBuffer(int bytes, bool dynamic)
{
    const int id = genBuffer();
    allocateIndexBuffer(id, bytes, dynamic);
    return id;
}

void RecordingDevice::allocateIndexBuffer(int id, int bytes, bool dynamic)
{
    allocateVertexBuffer(id, bytes, dynamic);
    // Has to follow the shared allocation, which sets index to false.
    buffers[id].index = true;
}

void *RecordingDevice::mapIndexBuffer(int id, int)
{
    return mapBuffer(id);
}

void RecordingDevice::unmapIndexBuffer(int id)
{
    unmapVertexBuffer(id);
}

void RecordingDevice::setCulling(bool enabled)
{
    culling = enabled;
}

void RecordingDevice::setMaterial(const Vector &, const Vector &, const Vector &, float)
{
}

int RecordingDevice::createTexture(const void *pixels, int width, int height, int flags)
{
    // The new id must be bound before the upload, because uploadTexture() writes to the record of
    // the bound texture.
    boundTexture = freshTextureId();
    uploadTexture(pixels, width, height, flags);
    return boundTexture;
}

int RecordingDevice::genTexture()
{
    const int id = freshTextureId();
    textures[id] = TextureRecord();
    return id;
}

void RecordingDevice::deleteTexture(int id)
{
    textures.erase(id);
    deleteName(glDeleteTextures, m_glTextures, id);
    // Unbinding keeps a later upload from bringing the deleted id's record back.
    if (boundTexture == id)
        boundTexture = 0;
}

void RecordingDevice::uploadTexture(const void *pixels, int width, int height, int flags)
{
    TextureRecord &texture = textures[boundTexture];
    texture.width = width;
    texture.height = height;
    texture.flags = flags;
    const int words = std::max(width, 0) * std::max(height, 0);
    const unsigned int *source = static_cast<const unsigned int *>(pixels);
    // One unsigned int per pixel: 4 x 2 copies 8 words. Null pixels still record the size and
    // flags but leave the pixel list empty.
    texture.pixels.assign(source, source + (pixels ? words : 0));
}

void RecordingDevice::buildMipmaps(int id)
{
    ++textures[id].mipmapBuilds;
}

int RecordingDevice::create1DTexture(const void *pixels, int width, int flags)
{
    const int id = createTexture(pixels, width, 1, flags);
    textures[id].oneDimensional = true;
    return id;
}

int RecordingDevice::loadShader(const char *vertexFile, const char *fragmentFile)
{
    // A file listed in brokenShaders, matched by its exact name, makes loading fail: the result is
    // 0 and no program stays current.
    for (const std::string &broken : brokenShaders) {
        if (broken == vertexFile || broken == fragmentFile) {
            useShader(0);
            return 0;
        }
    }
    const int id = freshId();
    programs[id].vertexFile = vertexFile;
    programs[id].fragmentFile = fragmentFile;
    // A loaded program stays current, which counts as a switch.
    useShader(id);
    return id;
}

void RecordingDevice::deleteProgram(int program)
{
    programs.erase(program);
    if (program == m_currentProgram)
        useShader(0);
}

void RecordingDevice::useShader(int program)
{
    // Setting the program that is already current is not counted, so programSwitches holds real
    // changes only.
    if (program == m_currentProgram)
        return;
    m_currentProgram = program;
    ++programSwitches;
}

int RecordingDevice::uniformLocation(const char *name)
{
    auto it = programs.find(m_currentProgram);
    if (it == programs.end())
        return -1;
    std::map<std::string, int> &locations = it->second.locations;
    auto found = locations.find(name);
    if (found != locations.end())
        return found->second;
    // Numbers follow the order of first request, 0 then 1 and so on, separately for each program.
    // Any name is accepted; -1 comes back only when no program is current.
    const int location = int(locations.size());
    locations[name] = location;
    return location;
}

void RecordingDevice::setUniform(int location, const float *values, int count)
{
    auto it = programs.find(m_currentProgram);
    // Like GL, ignores location -1. Otherwise the values replace those stored before.
    if (location < 0 || it == programs.end())
        return;
    it->second.uniforms[location].assign(values, values + count);
}

void RecordingDevice::setUniform1i(int location, int value)
{
    const float v = float(value);
    setUniform(location, &v, 1);
}

void RecordingDevice::setUniform1f(int location, float value)
{
    setUniform(location, &value, 1);
}

void RecordingDevice::setUniformMatrixArray(int location, const Matrix *m, int count)
{
    std::vector<float> values;
    // Matrices are laid end to end, so 3 of them are recorded as 48 floats.
    for (int i = 0; i < count; ++i)
        values.insert(values.end(), m[i].m, m[i].m + 16);
    setUniform(location, values.data(), int(values.size()));
}

void RecordingDevice::setUniformMatrix(int location, const Matrix &m)
{
    setUniform(location, m.m, 16);
}

void RecordingDevice::setUniform4(int location, const Quat &v)
{
    const float values[4] = {v.x, v.y, v.z, v.w};
    setUniform(location, values, 4);
}

void RecordingDevice::setUniform2(int location, const UV &v)
{
    const float values[2] = {v.u, v.v};
    setUniform(location, values, 2);
}

void RecordingDevice::setUniform3(int location, const Vector &v)
{
    const float values[3] = {v.x, v.y, v.z};
    setUniform(location, values, 3);
}

void RecordingDevice::setUniform1fv(int location, const float *values, int count)
{
    setUniform(location, values, count);
}

std::vector<float> RecordingDevice::uniform(int program, const std::string &name) const
{
    // Lookups use find() so that asking creates no record. An empty result means an unknown
    // program, a name never requested or a value never set, which a test can tell from a stored 0.
    auto it = programs.find(program);
    if (it == programs.end())
        return {};
    auto location = it->second.locations.find(name);
    if (location == it->second.locations.end())
        return {};
    auto values = it->second.uniforms.find(location->second);
    return values == it->second.uniforms.end() ? std::vector<float>() : values->second;
}
