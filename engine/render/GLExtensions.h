#pragma once

#include <QOpenGLContext>

#include <functional>

// The GL extension entry points the engine calls, fetched by name once by the
// render device's init and called directly by drawing code. All are required.
class GLExtensions
{
public:
    using Lookup = std::function<QFunctionPointer(const char *name)>;
    // GL/gl.h declares the 1.3 functions without their pointer types.
    using MultiTexCoord2fProc = void(APIENTRYP)(GLenum target, GLfloat s, GLfloat t);

    static constexpr int Count = 48;
    static const char *const names[Count];

    // Fetches every entry point, printing each missing name; false when any is missing.
    static bool fetch();
    // The procedure lookup fetch() uses; the current context's by default.
    static void setLookup(const Lookup &lookup);
    static void resetLookup();

    // Deletes a shader or program object (looked up at first use, beyond the required set).
    static void deleteObject(GLhandleARB object);
    // Builds the mip chain of the bound texture from its level 0 (looked up at first use too);
    // false when the driver has no such entry point.
    static bool generateMipmap(GLenum target);

    static PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB;
    static PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
    static MultiTexCoord2fProc glMultiTexCoord2f;
    static PFNGLTEXIMAGE3DPROC glTexImage3D;
    static PFNGLDRAWRANGEELEMENTSEXTPROC glDrawRangeElementsEXT;
    static PFNGLBLENDFUNCSEPARATEEXTPROC glBlendFuncSeparateEXT;
    static PFNGLGENBUFFERSARBPROC glGenBuffersARB;
    static PFNGLBINDBUFFERARBPROC glBindBufferARB;
    static PFNGLBUFFERDATAARBPROC glBufferDataARB;
    static PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB;
    static PFNGLMAPBUFFERARBPROC glMapBufferARB;
    static PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB;
    static PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB;
    static PFNGLSHADERSOURCEARBPROC glShaderSourceARB;
    static PFNGLCOMPILESHADERARBPROC glCompileShaderARB;
    static PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB;
    static PFNGLATTACHOBJECTARBPROC glAttachObjectARB;
    static PFNGLLINKPROGRAMARBPROC glLinkProgramARB;
    static PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB;
    static PFNGLGETOBJECTPARAMETERFVARBPROC glGetObjectParameterfvARB;
    static PFNGLGETOBJECTPARAMETERIVARBPROC glGetObjectParameterivARB;
    static PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB;
    static PFNGLUNIFORM1IARBPROC glUniform1iARB;
    static PFNGLUNIFORM1FARBPROC glUniform1fARB;
    static PFNGLUNIFORM2FARBPROC glUniform2fARB;
    static PFNGLUNIFORM3FARBPROC glUniform3fARB;
    static PFNGLUNIFORM4FARBPROC glUniform4fARB;
    static PFNGLUNIFORM1FVARBPROC glUniform1fvARB;
    static PFNGLUNIFORM2FVARBPROC glUniform2fvARB;
    static PFNGLUNIFORM3FVARBPROC glUniform3fvARB;
    static PFNGLUNIFORM4FVARBPROC glUniform4fvARB;
    static PFNGLUNIFORMMATRIX4FVARBPROC glUniformMatrix4fvARB;
    static PFNGLGETINFOLOGARBPROC glGetInfoLogARB;
    static PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT;
    static PFNGLDELETEFRAMEBUFFERSEXTPROC glDeleteFramebuffersEXT;
    static PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT;
    static PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC glGetRenderbufferParameterivEXT;
    static PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffersEXT;
    static PFNGLDELETERENDERBUFFERSEXTPROC glDeleteRenderbuffersEXT;
    static PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorageEXT;
    static PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbufferEXT;
    static PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT;
    static PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT;
    static PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbufferEXT;
    static PFNGLBLITFRAMEBUFFERPROC glBlitFramebuffer;
    static PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC glRenderbufferStorageMultisampleEXT;
    static PFNGLGETINTERNALFORMATIVPROC glGetInternalformativ;
    static PFNGLACTIVESTENCILFACEEXTPROC glActiveStencilFaceEXT;

private:
    static QFunctionPointer lookup(const char *name);
};
