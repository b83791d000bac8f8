/*
 * Wraps OpenGL state, buffers, textures and shader programs behind integer names. init() comes
 * first, with the drawing context current: it fetches the extension pointers that other methods
 * call through and records that context. Deletions go through deleteName, which acts at once in
 * the drawing context and otherwise queues the name under a mutex; clear() and the gen calls empty
 * that queue. loadShader compiles, links and leaves the program in use, and the uniform setters
 * write to whichever program is current. Mip chains are computed here when both sides are powers
 * of two, else by GL.
 */
#include "engine/render/GLDevice.h"

#include "engine/core/FileStream.h"
#include "engine/render/GLExtensions.h"

#include <QDebug>
#include <QOpenGLContext>

#include <algorithm>
#include <vector>

namespace {

using Words = std::vector<unsigned int>;

void uploadLevel(int level, int width, int height, const void *pixels)
{
    // Each texel is one 32-bit word handed over as BGRA bytes, so rows are multiples of four bytes
    // and need no padding under GL's default unpack alignment.
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

bool powerOfTwo(int n)
{
    // A power of two has a single bit set, which n - 1 clears: 8 & 7 is 0, but 6 & 5 is 4. Zero
    // would pass the bit test, hence n > 0.
    return n > 0 && (n & (n - 1)) == 0;
}

// The mean of each byte of two words, rounded half up: a + b is
// (a | b) + (a & b), so (a | b) less half of a ^ b is the sum's half rounded
// up; the mask keeps each byte's halving to itself.
unsigned int mean(unsigned int a, unsigned int b)
{
    // For bytes 3 and 6: the or is 7, the xor 5, its half 2, and 7 - 2 = 5, which is 4.5 rounded
    // up. Without the mask, the lowest bit of one byte would shift into the top of the byte below.
    // No byte borrows from its neighbour, as the or is never less than half the xor.
    return (a | b) - (((a ^ b) >> 1) & 0x7f7f7f7fu);
}

// The next level of a chain whose sides are powers of two: each texel the
// mean of the pair across, then of the two rows, as the driver's linear
// filter gives it where every sample falls between texels.
Words halved(const unsigned int *level, int width, int height)
{
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    // These are the steps to the right-hand texel and to the row below. A side already 1 long gets
    // a step of 0, so the texel is averaged with itself and nothing past the level is read.
    const int dx = width > 1 ? 1 : 0, dy = height > 1 ? width : 0;
    Words out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t row = size_t(height > 1 ? 2 * y : 0), column = size_t(width > 1 ? 2 * x : 0);
            const unsigned int *t = level + row * size_t(width) + column;
            // Rounding up happens twice, so the result can exceed the exact mean: bytes 0, 1 over
            // 0, 0 give mean(1, 0) = 1 rather than 0.25.
            out[size_t(y) * size_t(w) + size_t(x)] = mean(mean(t[0], t[dx]), mean(t[dy], t[dy + dx]));
        }
    }
    return out;
}

// Sides that are powers of two halve evenly down to 1 x 1, so the chain made
// here is the driver's, without the driver building its program for that
// kind of texture, which costs a tenth of a second the first time.
void uploadHalvedChain(const unsigned int *pixels, int width, int height)
{
    // Level 0 must already be uploaded, as this starts at level 1. An 8 x 2 image gives 4 x 1, 2 x
    // 1 and 1 x 1; a 1 x 1 image uploads nothing more.
    Words level;
    for (int index = 1; width > 1 || height > 1; ++index) {
        // The source may be level's own storage. halved() fills a separate vector and level is
        // replaced only after it returns, so the pointer stays valid while it is read.
        level = halved(index == 1 ? pixels : level.data(), width, height);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        uploadLevel(index, width, height, level.data());
    }
}

// Returns false only when the file does not open. An empty file counts as found and gives an empty
// text, which buildProgram still tries to compile.
bool readWholeFile(const char *file, std::vector<char> *text)
{
    FileStream stream;
    if (!stream.open(file))
        return false;
    // A negative size is taken as 0, since converted to size_t it would ask for an enormous
    // buffer.
    text->resize(size_t(std::max(stream.size(), 0)));
    if (!text->empty())
        stream.read(text->data(), int(text->size()));
    stream.close();
    return true;
}

QByteArray infoLog(GLhandleARB object)
{
    GLint length = 0;
    GLExtensions::glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The length GL reports includes the terminating null, so 1 means an empty log.
    if (length <= 1)
        return QByteArray();
    QByteArray log(length, '\0');
    GLExtensions::glGetInfoLogARB(object, length, nullptr, log.data());
    // Cuts the array at the first null, so the terminator does not count as part of the text.
    log.truncate(int(qstrlen(log.constData())));
    return log;
}

} // namespace

GLDevice::GLDevice()
    : m_viewport{0, 0, 0, 0}
    , m_drawingContext(nullptr)
{
}

bool GLDevice::init()
{
    // Has to precede setDefaultState, which calls glActiveTextureARB through a pointer that is
    // null until the fetch succeeds. On failure no drawing context is recorded.
    if (!GLExtensions::fetch()) {
        qDebug("required extensions not available!");
        return false;
    }
    printLimits();
    setDefaultState();
    // From here on onDrawingContext() can be true. Until then deleteName queues each valid name
    // and useShader does not use its cache.
    m_drawingContext = QOpenGLContext::currentContext();
    m_currentProgram = 0;
    m_initialized = true;
    return true;
}

void GLDevice::printLimits() const
{
    // The zeros are what gets printed if the driver rejects a query, because a failed
    // glGetIntegerv leaves its output untouched.
    GLint units = 0, vertexUnits = 0, combinedUnits = 0, size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS_ARB, &vertexUnits);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS_ARB, &combinedUnits);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    qDebug("max texture units: %d ", units);
    qDebug("vertex texture units: %d ", vertexUnits);
    qDebug("combined texture units: %d ", combinedUnits);
    qDebug("max texture size: %d ", size);
}

void GLDevice::setDefaultState() const
{
    glClearColor(0, 0, 0, 0);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a later pass over the same geometry draw at the depth the first one
    // wrote.
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glClearStencil(128);
    glEnable(GL_CULL_FACE);
    // Texture enables and environments belong to the active unit, so unit 0 is selected before the
    // next two calls.
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.001f);
    glLineWidth(1.0f);
}

void GLDevice::clear()
{
    // Gives names queued from other threads or contexts a regular chance to be deleted, even when
    // nothing new is created.
    deletePendingNames();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLDevice::resize(int width, int height)
{
    // The full size is kept apart from the viewport, which letterbox may make smaller than the
    // window.
    m_width = width;
    m_height = height;
    int x, y, w, h;
    letterbox(width, height, &x, &y, &w, &h);
    setViewport(x, y, w, h);
}

void GLDevice::setViewport(int x, int y, int w, int h)
{
    // The rectangle is remembered so that viewport(), mapToVirtual and the aspect in setProjection
    // need not ask the driver. A direct glViewport call would leave this copy out of date.
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = w;
    m_viewport[3] = h;
    glViewport(x, y, w, h);
}

void GLDevice::viewport(int *x, int *y, int *w, int *h) const
{
    // A caller passes null for any value it does not want.
    if (x)
        *x = m_viewport[0];
    if (y)
        *y = m_viewport[1];
    if (w)
        *w = m_viewport[2];
    if (h)
        *h = m_viewport[3];
}

void GLDevice::mapToVirtual(int *x, int *y, int virtualWidth, int virtualHeight) const
{
    mapThroughViewport(x, y, virtualWidth, virtualHeight, m_viewport);
}

void GLDevice::setFrustum(float f, float aspect, float nearPlane, float farPlane)
{
    // f is half the view's height at distance 1, the tangent of half the vertical angle. With
    // nearPlane 1, f 0.5 and aspect 2, top is 0.5 and right is 1. glFrustum multiplies the current
    // matrix, so setProjection loads the identity first.
    const float top = nearPlane * f;
    const float bottom = -nearPlane * f;
    const float right = top * aspect;
    const float left = bottom * aspect;
    glFrustum(left, right, bottom, top, nearPlane, farPlane);
}

void GLDevice::setProjection(const Matrix &view, float f, float nearPlane, float farPlane, bool perspective)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (perspective) {
        // The aspect comes from the stored viewport, so that must be set first and have a height
        // other than 0.
        setFrustum(f, float(m_viewport[2]) / float(m_viewport[3]), nearPlane, farPlane);
    } else {
        const float halfWidth = 2.8f / f;
        // 9 * 0.0625 is 9/16, so the orthographic view has a fixed 16:9 shape whatever the
        // viewport. With f = 1 the half sizes are 2.8 and 1.575.
        const float halfHeight = halfWidth * 9.0f * 0.0625f;
        glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    // The view goes into the projection matrix, to the right of the frustum, so vertices pass
    // through the view first. The modelview matrix then holds just the object's own transform.
    glMultMatrixf(view.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GLDevice::pushMatrix(const Matrix &m)
{
    glPushMatrix();
    // Replaces the top of the stack rather than multiplying it, so nested pushes do not combine.
    // Each push needs a popMatrix, which brings the former matrix back.
    glLoadMatrixf(m.m);
}

void GLDevice::popMatrix()
{
    glPopMatrix();
}

int GLDevice::genBuffer()
{
    // A queued name still exists in GL, so glGenBuffersARB cannot hand it out again while it waits
    // for deletion.
    deletePendingNames();
    GLuint id = 0;
    GLExtensions::glGenBuffersARB(1, &id);
    return int(id);
}

void GLDevice::deleteBuffer(int id)
{
    deleteName(Buffers, id);
}

int GLDevice::genFramebuffer()
{
    deletePendingNames();
    GLuint id = 0;
    GLExtensions::glGenFramebuffersEXT(1, &id);
    return int(id);
}

void GLDevice::deleteFramebuffer(int id)
{
    deleteName(Framebuffers, id);
}

int GLDevice::genRenderbuffer()
{
    deletePendingNames();
    GLuint id = 0;
    GLExtensions::glGenRenderbuffersEXT(1, &id);
    return int(id);
}

void GLDevice::deleteRenderbuffer(int id)
{
    deleteName(Renderbuffers, id);
}

// Owners may go where no context is current, on the loader's thread, or between
// frames, when the context current on the GUI thread is the toolkit's own one
// that puts the window together. A name deleted in a context other than the one
// it was drawn with is gone, but the driver keeps the object's storage, and a
// program deleted there went on being drawn with in the drawing context until the
// driver crashed; framebuffers and renderbuffers are not even shared, so there
// the toolkit's own names would go. So names are deleted in the drawing context
// only, by its next call.
void GLDevice::deleteName(NameKind kind, int id)
{
    // 0 is GL's "no object", so callers may delete a name they never created.
    if (id <= 0)
        return;
    if (onDrawingContext()) {
        deleteNow(kind, {GLuint(id)});
        return;
    }
    // Several threads can queue names at once, and the drawing context may be taking the queue at
    // the same moment.
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_pending[kind].push_back(GLuint(id));
}

bool GLDevice::onDrawingContext() const
{
    return m_drawingContext && QOpenGLContext::currentContext() == m_drawingContext;
}

void GLDevice::deleteNow(NameKind kind, const std::vector<unsigned int> &names)
{
    if (names.empty())
        return;
    const GLsizei count = GLsizei(names.size());
    switch (kind) {
    case Buffers: GLExtensions::glDeleteBuffersARB(count, names.data()); break;
    case Textures: glDeleteTextures(count, names.data()); break;
    // Framebuffers and renderbuffers are not shared between contexts, so these names mean the
    // right objects only in the drawing context.
    case Framebuffers: GLExtensions::glDeleteFramebuffersEXT(count, names.data()); break;
    case Renderbuffers: GLExtensions::glDeleteRenderbuffersEXT(count, names.data()); break;
    case Programs:
        // Programs go one by one, because the one in use must be unset first.
        for (GLuint program : names)
            deleteProgramNow(program);
        break;
    // NameKinds is the number of kinds and sizes m_pending; no name is of this kind.
    case NameKinds: break;
    }
}

void GLDevice::deletePendingNames()
{
    // In any other context the queue is left as it is for a later call.
    if (!onDrawingContext())
        return;
    std::array<std::vector<GLuint>, NameKinds> pending;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        // Takes the whole queue and leaves empty vectors behind. The driver calls then run without
        // the lock, so a thread that queues a name does not wait for them.
        pending.swap(m_pending);
    }
    for (int kind = 0; kind < NameKinds; ++kind)
        deleteNow(NameKind(kind), pending[size_t(kind)]);
}

void GLDevice::allocateBuffer(unsigned int target, int id, int bytes, bool dynamic)
{
    GLExtensions::glBindBufferARB(target, GLuint(id));
    // Null data reserves the bytes with undefined contents. Calling this again for the same id
    // gives it new storage, so earlier contents are lost. The buffer stays bound to target.
    GLExtensions::glBufferDataARB(target, bytes, nullptr, dynamic ? GL_DYNAMIC_DRAW_ARB : GL_STATIC_DRAW_ARB);
}

int GLDevice::createVertexBuffer(int bytes, bool dynamic)
{
    const int id = genBuffer();
    allocateVertexBuffer(id, bytes, dynamic);
    return id;
}

void GLDevice::allocateVertexBuffer(int id, int bytes, bool dynamic)
{
    allocateBuffer(GL_ARRAY_BUFFER_ARB, id, bytes, dynamic);
}

void *GLDevice::mapVertexBuffer(int id, int)
{
    // The buffer is left bound, which unmapVertexBuffer relies on: it binds nothing itself, so no
    // other vertex buffer may be bound before it.
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(id));
    // The whole buffer is mapped for writing, whatever access the caller names; reading through
    // the pointer is not allowed. GL returns null if the mapping fails.
    return GLExtensions::glMapBufferARB(GL_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB);
}

void GLDevice::unmapVertexBuffer(int)
{
    GLExtensions::glUnmapBufferARB(GL_ARRAY_BUFFER_ARB);
}

int GLDevice::createIndexBuffer(int bytes, bool dynamic)
{
    const int id = genBuffer();
    allocateIndexBuffer(id, bytes, dynamic);
    return id;
}

void GLDevice::allocateIndexBuffer(int id, int bytes, bool dynamic)
{
    allocateBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, id, bytes, dynamic);
}

void *GLDevice::mapIndexBuffer(int id, int)
{
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(id));
    return GLExtensions::glMapBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB);
}

void GLDevice::unmapIndexBuffer(int id)
{
    // Binding again makes the unmap reach this buffer even if another index buffer was bound since
    // the mapping.
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(id));
    GLExtensions::glUnmapBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB);
}

void GLDevice::setCulling(bool enabled)
{
    if (enabled)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void GLDevice::setMaterial(const Vector &ambient, const Vector &diffuse, const Vector &specular, float shininess)
{
    const GLfloat a[4] = {ambient.x, ambient.y, ambient.z, 1.0f};
    const GLfloat d[4] = {diffuse.x, diffuse.y, diffuse.z, 1.0f};
    const GLfloat s[4] = {specular.x, specular.y, specular.z, 1.0f};
    // Only front faces get the material, so with culling off the back faces keep whatever was set
    // for them elsewhere.
    glMaterialfv(GL_FRONT, GL_AMBIENT, a);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, d);
    glMaterialfv(GL_FRONT, GL_SPECULAR, s);
    glMaterialf(GL_FRONT, GL_SHININESS, shininess);
}

int GLDevice::createTexture(const void *pixels, int width, int height, int flags)
{
    const int id = genTexture();
    // uploadTexture works on the bound texture, not on an id, so the bind has to come first. The
    // new texture is still bound on return.
    glBindTexture(GL_TEXTURE_2D, GLuint(id));
    uploadTexture(pixels, width, height, flags);
    return id;
}

int GLDevice::genTexture()
{
    deletePendingNames();
    GLuint id = 0;
    glGenTextures(1, &id);
    return int(id);
}

void GLDevice::deleteTexture(int id)
{
    deleteName(Textures, id);
}

void GLDevice::uploadTexture(const void *pixels, int width, int height, int flags)
{
    // A minification filter without mips also keeps the driver from allocating the chain.
    const bool mipmapsNow = (flags & TextureMipmaps) && !(flags & TextureMipmapsLater);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (flags & TextureLinear) ? GL_LINEAR : GL_NEAREST);
    // TextureLinear governs magnification only; shrinking is always linear. With
    // TextureMipmapsLater the plain filter stands until buildMipmaps switches it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapsNow ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    const GLint wrap = (flags & TextureClamp) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    // A side of 0 still uploads 1 x 1 (or 1 x n): the missing words are transparent.
    Words blank;
    if (!pixels || width <= 0 || height <= 0) {
        // Null pixels of 64 x 64 give a transparent texture of that size, and a 0 x 5 image
        // becomes 1 x 5. blank lives to the end of the method, so pixels stays valid for the
        // uploads below.
        width = std::max(width, 1);
        height = std::max(height, 1);
        blank.assign(size_t(width) * size_t(height), 0u);
        pixels = blank.data();
    }
    // Sides that are powers of two are halved here; GL builds any other chain
    // from level 0 as it is uploaded.
    const bool halvedHere = mipmapsNow && powerOfTwo(width) && powerOfTwo(height);
    // Must be set before level 0 goes up, as that upload is what triggers GL's own chain. It is
    // switched off explicitly because the bound texture may have had it on from an earlier upload.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmapsNow && !halvedHere ? GL_TRUE : GL_FALSE);
    uploadLevel(0, width, height, pixels);
    if (halvedHere)
        uploadHalvedChain(static_cast<const unsigned int *>(pixels), width, height);
}

void GLDevice::buildMipmaps(int id)
{
    // The caller's 2D binding is put back at the end, so this can run in the middle of drawing.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, GLuint(id));
    GLint width = 0, height = 0;
    // The size is read back from GL because the device keeps none for its textures.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    bool built = true;
    if (powerOfTwo(width) && powerOfTwo(height)) {
        Words pixels(size_t(width) * size_t(height));
        // The vector has no gaps between rows. Under an alignment of 8, a row one texel wide would
        // be padded from 4 to 8 bytes and overrun it.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        uploadHalvedChain(pixels.data(), width, height);
    } else {
        built = GLExtensions::generateMipmap(GL_TEXTURE_2D);
    }
    // Mipmapped sampling of a texture without its chain draws it untextured.
    if (built)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    else
        qDebug("GLDevice::buildMipmaps: no glGenerateMipmapEXT; texture %d stays without mipmaps", id);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

int GLDevice::create1DTexture(const void *pixels, int width, int flags)
{
    // Needs no mip levels, as neither filter below uses them.
    const int id = genTexture();
    glBindTexture(GL_TEXTURE_1D, GLuint(id));
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, (flags & TextureLinear) ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, (flags & TextureMipmaps) ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    // At least one word is always uploaded: null pixels or a width of 0 or less leave transparent
    // texels.
    Words work(size_t(std::max(width, 1)), 0u);
    if (pixels && width > 0)
        std::copy_n(static_cast<const unsigned int *>(pixels), size_t(width), work.begin());
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, std::max(width, 1), 0, GL_BGRA, GL_UNSIGNED_BYTE, work.data());
    return id;
}

int GLDevice::attachStage(unsigned int program, unsigned int type, const char *file, const std::vector<char> &text)
{
    const GLhandleARB shader = GLExtensions::glCreateShaderObjectARB(type);
    // data() of an empty vector may be null, so an empty text is passed as an empty string.
    const GLcharARB *source = text.empty() ? "" : text.data();
    // The text comes straight from a file without a terminating null, so GL must be told its
    // length.
    const GLint length = GLint(text.size());
    GLExtensions::glShaderSourceARB(shader, 1, &source, &length);
    GLExtensions::glCompileShaderARB(shader);
    GLint status = 0;
    GLExtensions::glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    // The log is printed whenever there is one, so warnings show up for a stage that did compile.
    const QByteArray log = infoLog(shader);
    if (!log.isEmpty())
        qDebug("shader compile error in %s:\n%s\n", file, log.constData());
    if (status != 1) {
        GLExtensions::deleteObject(shader);
        return -1;
    }
    GLExtensions::glAttachObjectARB(program, shader);
    return int(shader);
}

bool GLDevice::linked(unsigned int program, const char *vertexFile, const char *fragmentFile) const
{
    GLint status = 0;
    GLExtensions::glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (status == 1)
        return true;
    qDebug("shader link error in %s, %s:\n%s\n", vertexFile, fragmentFile, infoLog(program).constData());
    return false;
}

void GLDevice::discardProgram(unsigned int program, const unsigned int *shaders, int count)
{
    // Only the first count entries are deleted. If the fragment stage fails, buildProgram passes
    // 1: the vertex shader goes here, and attachStage has already deleted the other.
    for (int i = 0; i < count; ++i)
        GLExtensions::deleteObject(shaders[i]);
    GLExtensions::deleteObject(program);
    // The previous program must not receive the caller's uniform writes.
    useShader(0);
}

int GLDevice::loadShader(const char *vertexFile, const char *fragmentFile)
{
    const char *files[2] = {vertexFile, fragmentFile};
    std::vector<char> texts[2];
    bool found[2];
    // A missing file does not stop the build: found tells buildProgram to leave that stage out.
    for (int i = 0; i < 2; ++i)
        found[i] = readWholeFile(files[i], &texts[i]);
    return buildProgram(files, texts, found);
}

int GLDevice::buildProgram(const char *const files[2], const std::vector<char> texts[2], const bool found[2])
{
    const GLhandleARB program = GLExtensions::glCreateProgramObjectARB();
    unsigned int shaders[2] = {0, 0};
    const GLenum types[2] = {GL_VERTEX_SHADER_ARB, GL_FRAGMENT_SHADER_ARB};
    for (int i = 0; i < 2; ++i) {
        // A program with only one stage can still link; the fixed pipeline then does the work of
        // the other. The entry in shaders stays 0, which deleteObject ignores.
        if (!found[i])
            continue;
        const int shader = attachStage(program, types[i], files[i], texts[i]);
        if (shader < 0) {
            discardProgram(program, shaders, i);
            return 0;
        }
        shaders[i] = unsigned(shader);
    }
    for (int i = 0; i < 2; ++i) {
        if (!found[i])
            qDebug("shader file not found! %s", files[i]);
    }
    GLExtensions::glLinkProgramARB(program);
    if (!linked(program, files[0], files[1])) {
        discardProgram(program, shaders, 2);
        return 0;
    }
    // Attached shaders live as long as the program does.
    for (unsigned int shader : shaders)
        GLExtensions::deleteObject(shader);
    // The new program is in use on return, so the caller can look up and set its uniforms at once.
    useShader(int(program));
    return int(program);
}

void GLDevice::deleteProgram(int program)
{
    deleteName(Programs, program);
}

void GLDevice::deleteProgramNow(unsigned int program)
{
    // GL keeps a current program until it is replaced; its name must not
    // stay cached as current, or a later program of that name is never used.
    if (int(program) == m_currentProgram)
        useShader(0);
    GLExtensions::deleteObject(program);
}

// The remembered program is the drawing context's: every other context has its
// own current program, which the driver is asked for.
void GLDevice::useShader(int program)
{
    if (!onDrawingContext()) {
        GLExtensions::glUseProgramObjectARB(GLhandleARB(program));
        return;
    }
    // Skips a driver call for the program already in use. This holds only while the drawing
    // context's program is changed through here and nowhere else.
    if (program == m_currentProgram)
        return;
    m_currentProgram = program;
    GLExtensions::glUseProgramObjectARB(GLhandleARB(program));
}

int GLDevice::programInUse() const
{
    // The cached value spares a query to the driver.
    if (onDrawingContext())
        return m_currentProgram;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

int GLDevice::uniformLocation(const char *name)
{
    // Locations belong to one program, so the right one must be in use, through loadShader or
    // useShader, before the lookup.
    const int program = programInUse();
    const GLint location = GLExtensions::glGetUniformLocationARB(GLhandleARB(program), name);
    // GL holds an error until it is asked for, so one reported here may stem from an earlier call.
    // A name the program does not have gives -1 without an error, and GL ignores writes to
    // location -1.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        qDebug("fail [%d]: get '%s' in shader %d ", int(error), name, program);
    return location;
}

void GLDevice::setUniform1i(int location, int value)
{
    GLExtensions::glUniform1iARB(location, value);
}

void GLDevice::setUniform1f(int location, float value)
{
    GLExtensions::glUniform1fARB(location, value);
}

void GLDevice::setUniformMatrixArray(int location, const Matrix *m, int count)
{
    // Matrices are objects, not a packed float array.
    std::vector<GLfloat> packed(size_t(std::max(count, 0)) * 16);
    // Matrix i fills floats 16 * i to 16 * i + 15, so the third starts at 32.
    for (int i = 0; i < count; ++i)
        std::copy_n(m[i].m, 16, packed.begin() + size_t(i) * 16);
    GLExtensions::glUniformMatrix4fvARB(location, count, GL_FALSE, packed.data());
}

void GLDevice::setUniformMatrix(int location, const Matrix &m)
{
    // GL_FALSE means no transposing: the 16 floats are taken column by column, the same layout
    // glLoadMatrixf reads in pushMatrix.
    GLExtensions::glUniformMatrix4fvARB(location, 1, GL_FALSE, m.m);
}

void GLDevice::setUniform4(int location, const Quat &v)
{
    GLExtensions::glUniform4fARB(location, v.x, v.y, v.z, v.w);
}

void GLDevice::setUniform2(int location, const UV &v)
{
    GLExtensions::glUniform2fARB(location, v.u, v.v);
}

void GLDevice::setUniform3(int location, const Vector &v)
{
    GLExtensions::glUniform3fARB(location, v.x, v.y, v.z);
}

void GLDevice::setUniform1fv(int location, const float *values, int count)
{
    // count is the number of floats, and values must hold at least that many.
    GLExtensions::glUniform1fvARB(location, count, values);
}
