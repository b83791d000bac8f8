#pragma once

#include "engine/materials/VertexLayout.h"
#include "engine/render/Texture.h"
#include "engine/scene/Material.h"

#include <initializer_list>
#include <vector>

// The frame the GLSL materials share: one program named by its shader pair,
// textures on fixed units (the unit is the sampler's value), further uniforms
// looked up with the program, and the draw list drawn from buffers in one
// vertex layout. Subclasses add their state and per-geometry uniforms.
class ShadedMaterial : public Material
{
public:
    static constexpr int MaxUnits = 5;
    // What textures read from image files and chunk slots are made with:
    // linear, mipmapped, clamped.
    static constexpr int ImageFlags = 7;

    ~ShadedMaterial() override;

    void createShader() override;
    void bind() override;
    void unbind() override;
    void uploadGeometry(Geometry *geometry) override;
    void prepareFrame(float time, Node **nodes, const Matrix &view) override;
    void draw() override;

    const char *programName() const { return m_programName; }
    int program() const { return m_program; }
    VertexLayout::Kind layout() const { return m_layout; }
    // Samplers first (in unit order), then the other uniforms.
    const std::vector<const char *> &uniformNames() const { return m_names; }
    int samplerCount() const { return m_samplerCount; }
    // The location of a sampler or uniform of the table; -1 for any other name.
    int location(const char *name) const;
    const Texture &texture(int unit) const { return m_textures[unit]; }
    const Matrix &view() const { return m_view; }

protected:
    ShadedMaterial(SceneGraph *graph, int type, const char *programName, VertexLayout::Kind layout,
                   std::initializer_list<const char *> samplers, std::initializer_list<const char *> uniforms);

    // Queues an image file for the unit of the sampler named.
    void queueFor(const char *sampler, const char *image);
    void queueFor(const char *sampler, Image *image, const QByteArray &shareName = QByteArray());
    // A white texel: a shadow map that darkens nothing.
    static Image *noShadow();
    // Queues the image texture slot n names, when the chunk has that slot.
    void queueSlot(int slot, const char *sampler);

    // State beyond program, textures and arrays, set after them and undone first.
    virtual void applyState() {}
    virtual void restoreState() {}
    // After "camera" (the eye in the geometry's space) where the table has it.
    virtual void setGeometryUniforms(Geometry *) {}
    virtual bool pushesWorldMatrix(Geometry *) const { return true; }
    // The eye in the geometry's own space, for the "camera" uniforms.
    Vector eyeIn(Geometry *geometry) const;
    void drawBuffers(Geometry *geometry, GpuBuffers *buffers);

private:
    int unitOf(const char *sampler) const;

    const char *m_programName;
    int m_program;
    VertexLayout::Kind m_layout;
    std::vector<const char *> m_names;
    std::vector<int> m_locations;
    int m_samplerCount;
    Texture m_textures[MaxUnits];
    Matrix m_view;
};
