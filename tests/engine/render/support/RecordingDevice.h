#pragma once

// Test support of the render engine, CMake target engine_render_support (link
// it from any engine test): a render device without GL, a settable clock
// (FakeClock.h) and a collector of Qt messages (MessageCapture.h).

#include "engine/render/RenderDevice.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// A render device that records instead of drawing: fresh ids, kept pixels and
// flags, CPU memory behind mapped buffers, uniform values by program and name.
// Viewport, letterbox and mapping behave as on the GL device.
class RecordingDevice : public RenderDevice
{
public:
    struct TextureRecord {
        int width = 0;
        int height = 0;
        int flags = 0;
        bool oneDimensional = false;
        int mipmapBuilds = 0;
        std::vector<unsigned int> pixels;
    };
    struct BufferRecord {
        bool index = false;
        bool dynamic = false;
        bool mapped = false;
        std::vector<unsigned char> bytes;
    };
    struct ProgramRecord {
        std::string vertexFile;
        std::string fragmentFile;
        std::map<std::string, int> locations;
        std::map<int, std::vector<float>> uniforms;
    };

    RecordingDevice();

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

    // Values set last at name in program; empty when never set.
    std::vector<float> uniform(int program, const std::string &name) const;

    std::map<int, TextureRecord> textures;
    std::map<int, BufferRecord> buffers;
    std::map<int, ProgramRecord> programs;
    std::set<int> framebuffers;
    std::set<int> renderbuffers;
    int boundTexture = 0;
    int clears = 0;
    // Program switches that reached the (absent) driver.
    int programSwitches = 0;
    int matrixDepth = 0;
    bool culling = true;
    // The current projection in the engine's order (view applied first).
    Matrix projection;
    Matrix lastPushed;
    bool perspective = false;
    int viewportCalls = 0;
    // Names of shader files that loadShader should treat as failing to compile.
    std::vector<std::string> brokenShaders;

private:
    int freshId();
    // A name drawn with in a real context needs to be a real one there.
    int freshName(void (*make)(int, unsigned int *), std::set<int> &real);
    void deleteName(void (*remove)(int, const unsigned int *), std::set<int> &real, int id);
    int freshTextureId();
    void setUniform(int location, const float *values, int count);
    void *mapBuffer(int id);

    int m_nextId;
    int m_viewport[4];
    std::set<int> m_glTextures;
    std::set<int> m_glFramebuffers;
    std::set<int> m_glRenderbuffers;
};
