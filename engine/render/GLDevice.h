#pragma once

#include "engine/render/RenderDevice.h"

#include <array>
#include <mutex>
#include <vector>

class QOpenGLContext;

// The render device on OpenGL 1.x with ARB and EXT extensions. Needs a current
// GL context for everything but construction and deleting names.
class GLDevice : public RenderDevice
{
public:
    GLDevice();

    bool init() override;
    void clear() override;
    void resize(int width, int height) override;
    void setViewport(int x, int y, int w, int h) override;
    void viewport(int *x, int *y, int *w, int *h) const override;
    void mapToVirtual(int *x, int *y, int virtualWidth, int virtualHeight) const override;
    void setFrustum(float f, float aspect, float nearPlane, float farPlane) override;
    void setProjection(const Matrix &view, float f, float nearPlane, float farPlane, bool perspective) override;
    void pushMatrix(const Matrix &m) override;
    void popMatrix() override;
    int createVertexBuffer(int bytes, bool dynamic) override;
    void allocateVertexBuffer(int id, int bytes, bool dynamic) override;
    void *mapVertexBuffer(int id, int access) override;
    void unmapVertexBuffer(int id) override;
    int createIndexBuffer(int bytes, bool dynamic) override;
    void allocateIndexBuffer(int id, int bytes, bool dynamic) override;
    void *mapIndexBuffer(int id, int access) override;
    void unmapIndexBuffer(int id) override;
    void setCulling(bool enabled) override;
    void setMaterial(const Vector &ambient, const Vector &diffuse, const Vector &specular, float shininess) override;
    int createTexture(const void *pixels, int width, int height, int flags) override;
    int genTexture() override;
    void deleteTexture(int id) override;
    void uploadTexture(const void *pixels, int width, int height, int flags) override;
    void buildMipmaps(int id) override;
    int create1DTexture(const void *pixels, int width, int flags) override;
    int loadShader(const char *vertexFile, const char *fragmentFile) override;
    void deleteProgram(int program) override;
    void useShader(int program) override;
    int uniformLocation(const char *name) override;
    void setUniform1i(int location, int value) override;
    void setUniform1f(int location, float value) override;
    void setUniformMatrixArray(int location, const Matrix *m, int count) override;
    void setUniformMatrix(int location, const Matrix &m) override;
    void setUniform4(int location, const Quat &v) override;
    void setUniform2(int location, const UV &v) override;
    void setUniform3(int location, const Vector &v) override;
    void setUniform1fv(int location, const float *values, int count) override;
    int genBuffer() override;
    void deleteBuffer(int id) override;
    int genFramebuffer() override;
    void deleteFramebuffer(int id) override;
    int genRenderbuffer() override;
    void deleteRenderbuffer(int id) override;

    // The context current at init: the window's own, where names are deleted.
    QOpenGLContext *drawingContext() const { return m_drawingContext; }

private:
    enum NameKind { Buffers, Textures, Programs, Framebuffers, Renderbuffers, NameKinds };

    void printLimits() const;
    void setDefaultState() const;
    void allocateBuffer(unsigned int target, int id, int bytes, bool dynamic);
    // Compiles one stage from the text of file and attaches it; -1 when it
    // does not compile (the shader is then deleted).
    int attachStage(unsigned int program, unsigned int type, const char *file, const std::vector<char> &text);
    int buildProgram(const char *const files[2], const std::vector<char> texts[2], const bool found[2]);
    // Whether the context current on this thread is the one the device draws with.
    bool onDrawingContext() const;
    int programInUse() const;
    // Deletes the name at once in the drawing context, else by that context's next call.
    void deleteName(NameKind kind, int id);
    void deleteNow(NameKind kind, const std::vector<unsigned int> &names);
    void deletePendingNames();
    bool linked(unsigned int program, const char *vertexFile, const char *fragmentFile) const;
    void discardProgram(unsigned int program, const unsigned int *shaders, int count);
    void deleteProgramNow(unsigned int program);

    int m_viewport[4];
    QOpenGLContext *m_drawingContext;
    std::mutex m_pendingMutex;
    std::array<std::vector<unsigned int>, NameKinds> m_pending;
};
