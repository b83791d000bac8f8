#pragma once

#include "engine/core/Matrix.h"
#include "engine/core/Quat.h"
#include "engine/core/Singleton.h"
#include "engine/core/UV.h"
#include "engine/core/Vector.h"

// Texture creation flags, a bit set.
enum TextureFlags {
    TextureLinear = 1,  // linear magnification, else nearest
    TextureMipmaps = 2, // mip chain built by GL from level 0, trilinear minification
    TextureClamp = 4,   // clamp-to-edge, else repeat
    // With TextureMipmaps: the chain waits for buildMipmaps, and the texture is
    // sampled from level 0 alone till then.
    TextureMipmapsLater = 8,
};

// The engine's rendering interface: window size and letterboxed viewport,
// projection and matrix stacks, buffers, textures, GLSL programs and uniforms.
// A thin layer: drawing code issues GL calls of its own between device calls,
// so only the current program is cached.
//
// Ids of buffers, textures, programs, framebuffers and renderbuffers are GL names;
// 0 means none. Every name that outlives a frame is made and deleted here, so that
// it goes in the context that owns it. Pixels are 32-bit words, bytes blue, green,
// red, alpha in memory (an Image's 0xAARRGGBB).
class RenderDevice : public Singleton<RenderDevice>
{
public:
    RenderDevice();
    ~RenderDevice() override;

    // The device all callers use: the one constructed last.
    static RenderDevice *instance();

    virtual bool hasFlag() const;
    virtual void setFlag();
    virtual bool isInitialized() const;
    virtual void setInitialized(bool initialized);
    virtual float *matrix(float out[16]) const;

    // Fetches the extension entry points and sets the default state.
    virtual bool init() = 0;
    // Clears colour, depth and stencil of the bound target.
    virtual void clear() = 0;
    // Stores the window size and applies the 16:9 letterbox viewport.
    virtual void resize(int width, int height) = 0;
    virtual void setViewport(int x, int y, int w, int h) = 0;
    // Any pointer may be null.
    virtual void viewport(int *x, int *y, int *w, int *h) const = 0;
    // Maps a window pixel in place into a virtual surface of the given size.
    virtual void mapToVirtual(int *x, int *y, int virtualWidth, int virtualHeight) const = 0;
    // Multiplies a perspective frustum onto the current matrix.
    virtual void setFrustum(float f, float aspect, float nearPlane, float farPlane) = 0;
    // Loads the projection (then times view) and resets the model-view matrix.
    virtual void setProjection(const Matrix &view, float f, float nearPlane, float farPlane, bool perspective) = 0;
    // Pushes the active stack and loads m in place of its top.
    virtual void pushMatrix(const Matrix &m) = 0;
    virtual void popMatrix() = 0;

    virtual int createVertexBuffer(int bytes, bool dynamic) = 0;
    virtual void allocateVertexBuffer(int id, int bytes, bool dynamic) = 0;
    // Write-only; access is ignored.
    virtual void *mapVertexBuffer(int id, int access) = 0;
    virtual void unmapVertexBuffer(int id) = 0;
    virtual int createIndexBuffer(int bytes, bool dynamic) = 0;
    virtual void allocateIndexBuffer(int id, int bytes, bool dynamic) = 0;
    virtual void *mapIndexBuffer(int id, int access) = 0;
    virtual void unmapIndexBuffer(int id) = 0;

    virtual void setCulling(bool enabled) = 0;
    virtual void setMaterial(const Vector &ambient, const Vector &diffuse, const Vector &specular, float shininess) = 0;

    // Generates and binds a 2D texture and uploads the pixels into it.
    virtual int createTexture(const void *pixels, int width, int height, int flags) = 0;
    // A texture name with nothing bound or stored yet, for callers that fill their own kind.
    virtual int genTexture() = 0;
    virtual void deleteTexture(int id) = 0;
    // Fills the bound 2D texture; with TextureMipmaps the whole chain.
    virtual void uploadTexture(const void *pixels, int width, int height, int flags) = 0;
    // Builds the chain of a texture made with TextureMipmapsLater; the binding stays.
    virtual void buildMipmaps(int id) = 0;
    virtual int create1DTexture(const void *pixels, int width, int flags) = 0;

    // Builds a program from two files found along the search directories and
    // makes it current. 0 when a stage does not compile or the link fails.
    virtual int loadShader(const char *vertexFile, const char *fragmentFile) = 0;
    // Like deleteBuffer, also where no context is current.
    virtual void deleteProgram(int program) = 0;
    // Skips the GL call when program is already current; 0 is fixed function.
    virtual void useShader(int program) = 0;
    // In the current program; -1 when it has no such uniform.
    virtual int uniformLocation(const char *name) = 0;
    virtual void setUniform1i(int location, int value) = 0;
    virtual void setUniform1f(int location, float value) = 0;
    virtual void setUniformMatrixArray(int location, const Matrix *m, int count) = 0;
    virtual void setUniformMatrix(int location, const Matrix &m) = 0;
    virtual void setUniform4(int location, const Quat &v) = 0;
    virtual void setUniform2(int location, const UV &v) = 0;
    virtual void setUniform3(int location, const Vector &v) = 0;
    virtual void setUniform1fv(int location, const float *values, int count) = 0;

    virtual int genBuffer() = 0;
    virtual void deleteBuffer(int id) = 0;

    // Framebuffers and renderbuffers are not shared between contexts: they are the
    // drawing context's, made while it is current. Deleted anywhere, they go there.
    virtual int genFramebuffer() = 0;
    virtual void deleteFramebuffer(int id) = 0;
    virtual int genRenderbuffer() = 0;
    virtual void deleteRenderbuffer(int id) = 0;

    virtual float width() const;
    virtual float height() const;

    int currentProgram() const { return m_currentProgram; }

protected:
    // The letterbox of a window: float aspect, truncated products (1920 x 1080 gives h 1079).
    void letterbox(int width, int height, int *x, int *y, int *w, int *h) const;
    // A window pixel in the virtual surface over the viewport; an empty viewport maps to 0.
    static void mapThroughViewport(int *x, int *y, int virtualWidth, int virtualHeight, const int viewport[4]);

    int m_width;
    int m_height;
    float m_aspect;
    bool m_initialized;
    bool m_flag;
    Matrix m_matrix;
    int m_currentProgram;

private:
    static RenderDevice *s_current;
};
