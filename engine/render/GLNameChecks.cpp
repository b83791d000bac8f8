// The calls that make, delete, bind and draw with GL names, routed through the registry in
// builds that check GL names. The texture calls are the GL library's own and are
// reached through the linker's --wrap; the others are entry points fetched at
// start-up, replaced by checking ones that call what was fetched.
#ifdef FUSELING_GL_NAME_CHECKS

#include "engine/render/GLDevice.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/GLNameRegistry.h"

#include <QOpenGLFunctions>

namespace {

using Kind = GLNameRegistry::Kind;

// The fetched calls that make, delete and bind names of one kind.
template <Kind kind> struct Fetched {
    // The generate, delete and bind calls for buffers, framebuffers and renderbuffers have the
    // same signatures, so the buffer pointer types serve all three kinds. Each kind gets its own
    // set of these statics.
    static PFNGLGENBUFFERSARBPROC make;
    static PFNGLDELETEBUFFERSARBPROC remove;
    static PFNGLBINDBUFFERARBPROC bind;
};
// Null until watchEntryPoints() saves the fetched calls here, which happens before the checking
// functions are put in their place.
template <Kind kind> PFNGLGENBUFFERSARBPROC Fetched<kind>::make = nullptr;
template <Kind kind> PFNGLDELETEBUFFERSARBPROC Fetched<kind>::remove = nullptr;
template <Kind kind> PFNGLBINDBUFFERARBPROC Fetched<kind>::bind = nullptr;

// The fetched calls behind the checking ones below, filled by watch() as well.
PFNGLCREATESHADEROBJECTARBPROC createShader = nullptr;
PFNGLCREATEPROGRAMOBJECTARBPROC createProgram = nullptr;
PFNGLUSEPROGRAMOBJECTARBPROC useProgram = nullptr;
PFNGLDRAWRANGEELEMENTSEXTPROC drawRangeElements = nullptr;

// An array's pointer is an offset into its buffer; once the buffer is deleted the
// binding falls back to 0 and the offset reads as an address near 0.
constexpr quintptr LowestClientAddress = 4096;

// The enable flag and the two state queries that tell where a fixed-function array is read from.
// The name ends in "unit" because checkSource() prints the index straight after it.
struct ClientArray {
    GLenum array;
    GLenum binding;
    GLenum pointer;
    const char *name;
};

const ClientArray ClientArrays[] = {
    {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER, "the vertex array of unit"},
    {GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_BUFFER_BINDING, GL_NORMAL_ARRAY_POINTER, "the normal array of unit"},
    {GL_COLOR_ARRAY, GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER, "the colour array of unit"},
    {GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_BUFFER_BINDING, GL_SECONDARY_COLOR_ARRAY_POINTER,
        "the secondary colour array of unit"},
    {GL_FOG_COORD_ARRAY, GL_FOG_COORD_ARRAY_BUFFER_BINDING, GL_FOG_COORD_ARRAY_POINTER,
        "the fog coordinate array of unit"},
    {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_POINTER,
        "the texture coordinate array of unit"},
};

// Where a draw reads one enabled array from: the array is named by what and its index.
void checkSource(const char *what, int index, GLint buffer, const void *pointer)
{
    // With no buffer bound, the pointer is a client address. A leftover offset such as 32 is below
    // 4096 and stops the program here, as does a null pointer, while an array in ordinary client
    // memory lies far above and passes.
    if (buffer == 0 && quintptr(pointer) < LowestClientAddress)
        qFatal("GL draw with %s %d enabled at offset %p of no buffer: its buffer was deleted, or it was left enabled",
            what, index, pointer);
    if (buffer != 0 && !GLNameRegistry::isAlive(GLNameRegistry::Buffer, GLuint(buffer)))
        qFatal("GL draw with %s %d in buffer %d, which is not alive", what, index, buffer);
}

void checkArray(const ClientArray &array, int unit)
{
    // A draw doesn't read a disabled array, so a stale pointer left in one does no harm.
    if (!glIsEnabled(array.array))
        return;
    GLint buffer = 0;
    glGetIntegerv(array.binding, &buffer);
    GLvoid *pointer = nullptr;
    glGetPointerv(array.pointer, &pointer);
    checkSource(array.name, unit, buffer, pointer);
}

// Generic attributes alias the fixed arrays in a compatibility context.
void checkAttributes(QOpenGLFunctions *gl)
{
    // Stays 0 if the query sets nothing, and the loop then checks no attributes.
    GLint count = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    for (GLuint index = 0; index < GLuint(count); ++index) {
        GLint enabled = 0, buffer = 0;
        gl->glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (!enabled)
            continue;
        gl->glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        void *pointer = nullptr;
        gl->glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        checkSource("generic attribute", int(index), buffer, pointer);
    }
}

// The device remembers the drawing context's program: uniforms it sets go there.
void checkProgram(QOpenGLContext *context)
{
    // Program 0 is the fixed function, which has no name to look up.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program != 0 && !GLNameRegistry::isAlive(GLNameRegistry::ShaderObject, GLuint(program)))
        qFatal("GL draw with program %d in use, which is not alive: deleted, or never made here", program);
    // Null when there is no render device or it is not a GLDevice. The comparison below is then
    // skipped.
    const auto *device = dynamic_cast<const GLDevice *>(RenderDevice::instance());
    // Each context has its own current program, so the device's record can be compared only while
    // its drawing context is current. Had something bound program 7 behind the device's back while
    // it remembers 5, uniforms meant for 5 would miss the program drawing.
    if (device && device->drawingContext() == context && device->currentProgram() != program)
        qFatal("GL draw with program %d in use, but the render device believes program %d current", program,
            device->currentProgram());
}

// What a draw is about to read: its program, every enabled array and, for an indexed draw, the indices.
void checkDraw(bool indexed, const void *indices)
{
    // The queries below read the current context's state, so without one there is nothing to check
    // and the draw goes on to the real call.
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return;
    checkProgram(context);
    checkAttributes(context->functions());
    GLint units = 1, active = GL_TEXTURE0;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &units);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &active);
    for (const ClientArray &array : ClientArrays) {
        // Only texture coordinates have an array per unit; the others are checked once and
        // reported as unit 0.
        if (array.array != GL_TEXTURE_COORD_ARRAY) {
            checkArray(array, 0);
            continue;
        }
        for (int unit = 0; unit < units; ++unit) {
            // The enable flag, binding and pointer of the texture coordinate array are read for
            // the client active unit, so it has to be selected before each check.
            GLExtensions::glClientActiveTextureARB(GLenum(GL_TEXTURE0 + unit));
            checkArray(array, unit);
        }
        // Puts back the caller's unit. With 8 units the loop ends on unit 7, and the caller's next
        // texture coordinate pointer would otherwise be set there.
        GLExtensions::glClientActiveTextureARB(GLenum(active));
    }
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    if (indexed && elements == 0 && quintptr(indices) < LowestClientAddress)
        qFatal("GL draw with indices at offset %p of no buffer", indices);
}

// The names exist only once the real call has filled the array, so they are registered after it.
template <Kind kind> void APIENTRY checkedMake(GLsizei count, GLuint *names)
{
    Fetched<kind>::make(count, names);
    GLNameRegistry::made(kind, count, names);
}

// The registry goes first: a wrong delete stops before the driver sees it, and a freed name that
// another thread gets again at once is not struck off as the old one.
template <Kind kind> void APIENTRY checkedDelete(GLsizei count, const GLuint *names)
{
    GLNameRegistry::deleted(kind, count, names);
    Fetched<kind>::remove(count, names);
}

// Checked before the real bind, because in a compatibility context binding an unused name may
// quietly create an object.
template <Kind kind> void APIENTRY checkedBind(GLenum target, GLuint name)
{
    GLNameRegistry::bound(kind, name);
    Fetched<kind>::bind(target, name);
}

// Shaders and programs are registered as one kind. A failed creation returns 0, which made()
// skips.
GLhandleARB APIENTRY checkedCreateShader(GLenum type)
{
    const GLhandleARB shader = createShader(type);
    GLNameRegistry::made(GLNameRegistry::ShaderObject, 1, &shader);
    return shader;
}

GLhandleARB APIENTRY checkedCreateProgram()
{
    const GLhandleARB program = createProgram();
    GLNameRegistry::made(GLNameRegistry::ShaderObject, 1, &program);
    return program;
}

// Program 0, which returns to the fixed function, passes the check.
void APIENTRY checkedUseProgram(GLhandleARB program)
{
    GLNameRegistry::bound(GLNameRegistry::ShaderObject, program);
    useProgram(program);
}

// The check comes before the draw, since reading from a bad address may crash inside the driver.
void APIENTRY checkedDrawRangeElements(
    GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void *indices)
{
    checkDraw(true, indices);
    drawRangeElements(mode, start, end, count, type, indices);
}

} // namespace

extern "C" {
// With --wrap, the linker sends calls of glGenTextures to __wrap_glGenTextures and resolves
// __real_glGenTextures to the library's own. C linkage keeps these names unmangled so that they
// match.
void __real_glGenTextures(GLsizei count, GLuint *names);
void __real_glDeleteTextures(GLsizei count, const GLuint *names);
void __real_glBindTexture(GLenum target, GLuint name);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices);
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);

void __wrap_glGenTextures(GLsizei count, GLuint *names)
{
    __real_glGenTextures(count, names);
    GLNameRegistry::made(GLNameRegistry::Texture, count, names);
}

// Follows the same order as checkedDelete(): registry first, then the library.
void __wrap_glDeleteTextures(GLsizei count, const GLuint *names)
{
    GLNameRegistry::deleted(GLNameRegistry::Texture, count, names);
    __real_glDeleteTextures(count, names);
}

void __wrap_glBindTexture(GLenum target, GLuint name)
{
    GLNameRegistry::bound(GLNameRegistry::Texture, name);
    __real_glBindTexture(target, name);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    checkDraw(true, indices);
    __real_glDrawElements(mode, count, type, indices);
}

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // No indices are read here, so the element buffer doesn't matter; the program and the arrays
    // are still checked.
    checkDraw(false, nullptr);
    __real_glDrawArrays(mode, first, count);
}
}

// Saves the fetched call before replacing it. In the other order, or if run twice on one fetched
// entry, the checking function would be saved as the fetched one and call itself without end.
template <typename Entry> void watch(Entry &entry, Entry &fetched, Entry checking)
{
    fetched = entry;
    entry = checking;
}

// Takes the entry points by reference, so that the statics of GLExtensions themselves are
// rewritten and drawing code calls the checks unchanged.
template <Kind kind>
void watchNames(PFNGLGENBUFFERSARBPROC &make, PFNGLDELETEBUFFERSARBPROC &remove, PFNGLBINDBUFFERARBPROC &bind)
{
    watch(make, Fetched<kind>::make, checkedMake<kind>);
    watch(remove, Fetched<kind>::remove, checkedDelete<kind>);
    watch(bind, Fetched<kind>::bind, checkedBind<kind>);
}

// Must run after the entry points are fetched and before names are made through them: a name made
// earlier is unknown to the registry, and binding it as a buffer would stop the program.
void GLNameRegistry::watchEntryPoints()
{
    watchNames<Buffer>(GLExtensions::glGenBuffersARB, GLExtensions::glDeleteBuffersARB, GLExtensions::glBindBufferARB);
    watchNames<Framebuffer>(
        GLExtensions::glGenFramebuffersEXT, GLExtensions::glDeleteFramebuffersEXT, GLExtensions::glBindFramebufferEXT);
    watchNames<Renderbuffer>(GLExtensions::glGenRenderbuffersEXT, GLExtensions::glDeleteRenderbuffersEXT,
        GLExtensions::glBindRenderbufferEXT);
    watch(GLExtensions::glCreateShaderObjectARB, createShader, checkedCreateShader);
    watch(GLExtensions::glCreateProgramObjectARB, createProgram, checkedCreateProgram);
    watch(GLExtensions::glUseProgramObjectARB, useProgram, checkedUseProgram);
    watch(GLExtensions::glDrawRangeElementsEXT, drawRangeElements, checkedDrawRangeElements);
}

#endif
