/*
 * Holds the OpenGL entry points beyond the basic library as static function pointers and fills
 * them by name at run time. fetch() looks up the whole name table and assigns the pointers only if
 * each name was found, so it must succeed before any of them is called. Names are resolved through
 * a replaceable lookup function if one is set, else through the current Qt context. Two more
 * functions, for deleting shader objects and generating mipmaps, stay outside the table and are
 * looked up on first use, so that their absence does not make fetch() fail.
 */
#include "engine/render/GLExtensions.h"

#include "engine/render/GLNameRegistry.h"

#include <QDebug>

namespace {

GLExtensions::Lookup &currentLookup()
{
    // A static inside the function is built on first use, so it is ready even for a caller that
    // runs during static initialization. It is shared by the setters and lookup().
    static GLExtensions::Lookup lookup;
    return lookup;
}

} // namespace

// These stay null until fetch() succeeds, and calling one before that is a call through a null
// pointer. Adding an entry point takes a definition here, a name in the table, an assignment in
// fetch() and a matching Count.
PFNGLCLIENTACTIVETEXTUREARBPROC GLExtensions::glClientActiveTextureARB = nullptr;
PFNGLACTIVETEXTUREARBPROC GLExtensions::glActiveTextureARB = nullptr;
GLExtensions::MultiTexCoord2fProc GLExtensions::glMultiTexCoord2f = nullptr;
PFNGLTEXIMAGE3DPROC GLExtensions::glTexImage3D = nullptr;
PFNGLDRAWRANGEELEMENTSEXTPROC GLExtensions::glDrawRangeElementsEXT = nullptr;
PFNGLBLENDFUNCSEPARATEEXTPROC GLExtensions::glBlendFuncSeparateEXT = nullptr;
PFNGLGENBUFFERSARBPROC GLExtensions::glGenBuffersARB = nullptr;
PFNGLBINDBUFFERARBPROC GLExtensions::glBindBufferARB = nullptr;
PFNGLBUFFERDATAARBPROC GLExtensions::glBufferDataARB = nullptr;
PFNGLDELETEBUFFERSARBPROC GLExtensions::glDeleteBuffersARB = nullptr;
PFNGLMAPBUFFERARBPROC GLExtensions::glMapBufferARB = nullptr;
PFNGLUNMAPBUFFERARBPROC GLExtensions::glUnmapBufferARB = nullptr;
PFNGLCREATESHADEROBJECTARBPROC GLExtensions::glCreateShaderObjectARB = nullptr;
PFNGLSHADERSOURCEARBPROC GLExtensions::glShaderSourceARB = nullptr;
PFNGLCOMPILESHADERARBPROC GLExtensions::glCompileShaderARB = nullptr;
PFNGLCREATEPROGRAMOBJECTARBPROC GLExtensions::glCreateProgramObjectARB = nullptr;
PFNGLATTACHOBJECTARBPROC GLExtensions::glAttachObjectARB = nullptr;
PFNGLLINKPROGRAMARBPROC GLExtensions::glLinkProgramARB = nullptr;
PFNGLUSEPROGRAMOBJECTARBPROC GLExtensions::glUseProgramObjectARB = nullptr;
PFNGLGETOBJECTPARAMETERFVARBPROC GLExtensions::glGetObjectParameterfvARB = nullptr;
PFNGLGETOBJECTPARAMETERIVARBPROC GLExtensions::glGetObjectParameterivARB = nullptr;
PFNGLGETUNIFORMLOCATIONARBPROC GLExtensions::glGetUniformLocationARB = nullptr;
PFNGLUNIFORM1IARBPROC GLExtensions::glUniform1iARB = nullptr;
PFNGLUNIFORM1FARBPROC GLExtensions::glUniform1fARB = nullptr;
PFNGLUNIFORM2FARBPROC GLExtensions::glUniform2fARB = nullptr;
PFNGLUNIFORM3FARBPROC GLExtensions::glUniform3fARB = nullptr;
PFNGLUNIFORM4FARBPROC GLExtensions::glUniform4fARB = nullptr;
PFNGLUNIFORM1FVARBPROC GLExtensions::glUniform1fvARB = nullptr;
PFNGLUNIFORM2FVARBPROC GLExtensions::glUniform2fvARB = nullptr;
PFNGLUNIFORM3FVARBPROC GLExtensions::glUniform3fvARB = nullptr;
PFNGLUNIFORM4FVARBPROC GLExtensions::glUniform4fvARB = nullptr;
PFNGLUNIFORMMATRIX4FVARBPROC GLExtensions::glUniformMatrix4fvARB = nullptr;
PFNGLGETINFOLOGARBPROC GLExtensions::glGetInfoLogARB = nullptr;
PFNGLGENFRAMEBUFFERSEXTPROC GLExtensions::glGenFramebuffersEXT = nullptr;
PFNGLDELETEFRAMEBUFFERSEXTPROC GLExtensions::glDeleteFramebuffersEXT = nullptr;
PFNGLBINDFRAMEBUFFEREXTPROC GLExtensions::glBindFramebufferEXT = nullptr;
PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC GLExtensions::glGetRenderbufferParameterivEXT = nullptr;
PFNGLGENRENDERBUFFERSEXTPROC GLExtensions::glGenRenderbuffersEXT = nullptr;
PFNGLDELETERENDERBUFFERSEXTPROC GLExtensions::glDeleteRenderbuffersEXT = nullptr;
PFNGLRENDERBUFFERSTORAGEEXTPROC GLExtensions::glRenderbufferStorageEXT = nullptr;
PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC GLExtensions::glFramebufferRenderbufferEXT = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DEXTPROC GLExtensions::glFramebufferTexture2DEXT = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC GLExtensions::glCheckFramebufferStatusEXT = nullptr;
PFNGLBINDRENDERBUFFEREXTPROC GLExtensions::glBindRenderbufferEXT = nullptr;
PFNGLBLITFRAMEBUFFERPROC GLExtensions::glBlitFramebuffer = nullptr;
PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC GLExtensions::glRenderbufferStorageMultisampleEXT = nullptr;
PFNGLGETINTERNALFORMATIVPROC GLExtensions::glGetInternalformativ = nullptr;
PFNGLACTIVESTENCILFACEEXTPROC GLExtensions::glActiveStencilFaceEXT = nullptr;

// The position in this table is the link to fetch(): name i is stored in found[i], which is
// assigned by a fixed index. "glGenBuffersARB" stands at 6 and goes to found[6]. A name put in the
// middle shifts those after it, and their pointers would then get functions of other signatures
// without a compile error. More names than Count do not compile; fewer leave null entries at the
// end.
const char *const GLExtensions::names[Count] = {
    "glClientActiveTextureARB",
    "glActiveTextureARB",
    "glMultiTexCoord2f",
    "glTexImage3D",
    "glDrawRangeElementsEXT",
    "glBlendFuncSeparateEXT",
    "glGenBuffersARB",
    "glBindBufferARB",
    "glBufferDataARB",
    "glDeleteBuffersARB",
    "glMapBufferARB",
    "glUnmapBufferARB",
    "glCreateShaderObjectARB",
    "glShaderSourceARB",
    "glCompileShaderARB",
    "glCreateProgramObjectARB",
    "glAttachObjectARB",
    "glLinkProgramARB",
    "glUseProgramObjectARB",
    "glGetObjectParameterfvARB",
    "glGetObjectParameterivARB",
    "glGetUniformLocationARB",
    "glUniform1iARB",
    "glUniform1fARB",
    "glUniform2fARB",
    "glUniform3fARB",
    "glUniform4fARB",
    "glUniform1fvARB",
    "glUniform2fvARB",
    "glUniform3fvARB",
    "glUniform4fvARB",
    "glUniformMatrix4fvARB",
    "glGetInfoLogARB",
    "glGenFramebuffersEXT",
    "glDeleteFramebuffersEXT",
    "glBindFramebufferEXT",
    "glGetRenderbufferParameterivEXT",
    "glGenRenderbuffersEXT",
    "glDeleteRenderbuffersEXT",
    "glRenderbufferStorageEXT",
    "glFramebufferRenderbufferEXT",
    "glFramebufferTexture2DEXT",
    "glCheckFramebufferStatusEXT",
    "glBindRenderbufferEXT",
    "glBlitFramebuffer",
    "glRenderbufferStorageMultisampleEXT",
    "glGetInternalformativ",
    "glActiveStencilFaceEXT",
};

// Gives null when the function is unknown or, with no replacement set, when no context is current
// on this thread.
QFunctionPointer GLExtensions::lookup(const char *name)
{
    // A replacement takes over completely: a name it does not know is not tried in the context
    // afterwards.
    if (currentLookup())
        return currentLookup()(name);
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? context->getProcAddress(name) : nullptr;
}

void GLExtensions::setLookup(const Lookup &lookup)
{
    // Affects later lookups only. Pointers already assigned by fetch(), or remembered by
    // deleteObject and generateMipmap, keep their old functions until fetch() runs again, and
    // those two for the rest of the run.
    currentLookup() = lookup;
}

void GLExtensions::resetLookup()
{
    // An empty lookup tests false in lookup(), which then asks the current context again.
    currentLookup() = nullptr;
}

bool GLExtensions::fetch()
{
    // Results are gathered locally first, so a failed fetch leaves the public pointers as they
    // were rather than half replaced.
    QFunctionPointer found[Count];
    bool complete = true;
    qDebug("extensions:");
    // The loop goes on after a miss, so that one run logs every missing name.
    for (int i = 0; i < Count; ++i) {
        found[i] = lookup(names[i]);
        if (!found[i]) {
            qDebug("%s does not exist!", names[i]);
            complete = false;
        }
    }
    if (!complete)
        return false;
    // The lookup returns a generic function pointer, and each must be cast back to its exact type
    // before it is called. The compiler cannot check that the index belongs to the name; only the
    // order of the table ensures it.
    glClientActiveTextureARB = reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(found[0]);
    glActiveTextureARB = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(found[1]);
    // This entry uses a pointer type declared by the class itself, not one from the GL extension
    // headers.
    glMultiTexCoord2f = reinterpret_cast<MultiTexCoord2fProc>(found[2]);
    glTexImage3D = reinterpret_cast<PFNGLTEXIMAGE3DPROC>(found[3]);
    glDrawRangeElementsEXT = reinterpret_cast<PFNGLDRAWRANGEELEMENTSEXTPROC>(found[4]);
    glBlendFuncSeparateEXT = reinterpret_cast<PFNGLBLENDFUNCSEPARATEEXTPROC>(found[5]);
    glGenBuffersARB = reinterpret_cast<PFNGLGENBUFFERSARBPROC>(found[6]);
    glBindBufferARB = reinterpret_cast<PFNGLBINDBUFFERARBPROC>(found[7]);
    glBufferDataARB = reinterpret_cast<PFNGLBUFFERDATAARBPROC>(found[8]);
    glDeleteBuffersARB = reinterpret_cast<PFNGLDELETEBUFFERSARBPROC>(found[9]);
    glMapBufferARB = reinterpret_cast<PFNGLMAPBUFFERARBPROC>(found[10]);
    glUnmapBufferARB = reinterpret_cast<PFNGLUNMAPBUFFERARBPROC>(found[11]);
    glCreateShaderObjectARB = reinterpret_cast<PFNGLCREATESHADEROBJECTARBPROC>(found[12]);
    glShaderSourceARB = reinterpret_cast<PFNGLSHADERSOURCEARBPROC>(found[13]);
    glCompileShaderARB = reinterpret_cast<PFNGLCOMPILESHADERARBPROC>(found[14]);
    glCreateProgramObjectARB = reinterpret_cast<PFNGLCREATEPROGRAMOBJECTARBPROC>(found[15]);
    glAttachObjectARB = reinterpret_cast<PFNGLATTACHOBJECTARBPROC>(found[16]);
    glLinkProgramARB = reinterpret_cast<PFNGLLINKPROGRAMARBPROC>(found[17]);
    glUseProgramObjectARB = reinterpret_cast<PFNGLUSEPROGRAMOBJECTARBPROC>(found[18]);
    glGetObjectParameterfvARB = reinterpret_cast<PFNGLGETOBJECTPARAMETERFVARBPROC>(found[19]);
    glGetObjectParameterivARB = reinterpret_cast<PFNGLGETOBJECTPARAMETERIVARBPROC>(found[20]);
    glGetUniformLocationARB = reinterpret_cast<PFNGLGETUNIFORMLOCATIONARBPROC>(found[21]);
    glUniform1iARB = reinterpret_cast<PFNGLUNIFORM1IARBPROC>(found[22]);
    glUniform1fARB = reinterpret_cast<PFNGLUNIFORM1FARBPROC>(found[23]);
    glUniform2fARB = reinterpret_cast<PFNGLUNIFORM2FARBPROC>(found[24]);
    glUniform3fARB = reinterpret_cast<PFNGLUNIFORM3FARBPROC>(found[25]);
    glUniform4fARB = reinterpret_cast<PFNGLUNIFORM4FARBPROC>(found[26]);
    glUniform1fvARB = reinterpret_cast<PFNGLUNIFORM1FVARBPROC>(found[27]);
    glUniform2fvARB = reinterpret_cast<PFNGLUNIFORM2FVARBPROC>(found[28]);
    glUniform3fvARB = reinterpret_cast<PFNGLUNIFORM3FVARBPROC>(found[29]);
    glUniform4fvARB = reinterpret_cast<PFNGLUNIFORM4FVARBPROC>(found[30]);
    glUniformMatrix4fvARB = reinterpret_cast<PFNGLUNIFORMMATRIX4FVARBPROC>(found[31]);
    glGetInfoLogARB = reinterpret_cast<PFNGLGETINFOLOGARBPROC>(found[32]);
    glGenFramebuffersEXT = reinterpret_cast<PFNGLGENFRAMEBUFFERSEXTPROC>(found[33]);
    glDeleteFramebuffersEXT = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(found[34]);
    glBindFramebufferEXT = reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(found[35]);
    glGetRenderbufferParameterivEXT = reinterpret_cast<PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC>(found[36]);
    glGenRenderbuffersEXT = reinterpret_cast<PFNGLGENRENDERBUFFERSEXTPROC>(found[37]);
    glDeleteRenderbuffersEXT = reinterpret_cast<PFNGLDELETERENDERBUFFERSEXTPROC>(found[38]);
    glRenderbufferStorageEXT = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEEXTPROC>(found[39]);
    glFramebufferRenderbufferEXT = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC>(found[40]);
    glFramebufferTexture2DEXT = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DEXTPROC>(found[41]);
    glCheckFramebufferStatusEXT = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>(found[42]);
    glBindRenderbufferEXT = reinterpret_cast<PFNGLBINDRENDERBUFFEREXTPROC>(found[43]);
    glBlitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(found[44]);
    glRenderbufferStorageMultisampleEXT = reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC>(found[45]);
    glGetInternalformativ = reinterpret_cast<PFNGLGETINTERNALFORMATIVPROC>(found[46]);
    // The last index is 47, so the table has 48 entries, counted from 0.
    glActiveStencilFaceEXT = reinterpret_cast<PFNGLACTIVESTENCILFACEEXTPROC>(found[47]);
#ifdef FUSELING_GL_NAME_CHECKS
    // Comes after the assignments, when the pointers already hold the functions just looked up. It
    // is compiled in only when the name checks are defined.
    GLNameRegistry::watchEntryPoints();
#endif
    return true;
}

// Deletes shaders and programs alike, since the ARB extension uses one kind of handle for both. A
// shader that is still attached is only marked, and goes when its program does.
void GLExtensions::deleteObject(GLhandleARB object)
{
    static PFNGLDELETEOBJECTARBPROC deleteObjectARB = nullptr;
    // A successful lookup is kept for all later calls. A failed one leaves the pointer null, so
    // the next call tries again, for instance once a context is current.
    if (!deleteObjectARB)
        deleteObjectARB = reinterpret_cast<PFNGLDELETEOBJECTARBPROC>(lookup("glDeleteObjectARB"));
    // A handle of 0 is accepted and ignored: GLDevice passes it for a shader stage whose file was
    // not found.
    if (!deleteObjectARB || !object)
        return;
#ifdef FUSELING_GL_NAME_CHECKS
    // Reported only for a real handle and with the function at hand, so the registry is not told
    // of deletions that do not take place.
    GLNameRegistry::deleted(GLNameRegistry::ShaderObject, 1, &object);
#endif
    deleteObjectARB(object);
}

// Returns false when the driver lacks the function. GLDevice::buildMipmaps then leaves the
// texture's filter without mipmaps.
bool GLExtensions::generateMipmap(GLenum target)
{
    static PFNGLGENERATEMIPMAPEXTPROC generateMipmapEXT = nullptr;
    // Found once and kept, like the function in deleteObject, with a new attempt on each call
    // until it is found.
    if (!generateMipmapEXT)
        generateMipmapEXT = reinterpret_cast<PFNGLGENERATEMIPMAPEXTPROC>(lookup("glGenerateMipmapEXT"));
    if (!generateMipmapEXT)
        return false;
    // Builds the levels from level 0 of the texture bound to target, so the caller binds it first.
    // The true below means that the function was called; GL errors are not looked at.
    generateMipmapEXT(target);
    return true;
}
