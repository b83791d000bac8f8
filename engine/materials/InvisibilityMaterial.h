#pragma once

#include "engine/materials/PlayerMaterialBase.h"
#include "engine/render/Texture.h"

// An invisible figure: the scene drawn so far ("texturemap", a raw GL texture)
// bent over the figure's shape, faded in by the gradient mask against the
// mesh's "fadeThreshold" (parameter 1).
class InvisibilityMaterial : public PlayerMaterialBase
{
public:
    static const char *const Names[5];

    explicit InvisibilityMaterial(SceneGraph *graph);

    void createShader() override;
    void setTexture(int glTextureId) { m_scene = glTextureId; }

    int location(const char *name) const;
    int sceneTexture() const { return m_scene; }
    const Texture &gradient() const { return m_gradient; }

protected:
    void setMeshUniforms(Mesh *mesh) override;
    void bindTextures() override;
    void unbindTextures() override;

private:
    int m_scene;
    Texture m_gradient;
    int m_locations[5];
};
