#pragma once

#include "engine/materials/PlayerMaterialBase.h"
#include "engine/render/Texture.h"

// A figure's normal look: its colour texture lit by the diffuse map, an
// environment reflection and baked ambient occlusion, with the mesh's "flash"
// (parameter 0) and "fade" (parameter 2).
class PlayerMaterial : public PlayerMaterialBase
{
public:
    static const char *const Names[8];

    PlayerMaterial(SceneGraph *graph, const char *texture, const char *diffuse, const char *specular,
                   const char *ambient);

    void createShader() override;
    void read(Stream *stream) override;
    // Another shared texture for "texturemap" (the figure's colour).
    void setTexture(const Texture &texture);

    int location(const char *name) const;
    // Units 0 to 3: "specularmap", "diffusemap", "texturemap", "ambientmap".
    const Texture &texture(int unit) const { return m_textures[unit]; }

protected:
    void setMeshUniforms(Mesh *mesh) override;
    void bindTextures() override;
    void unbindTextures() override;

private:
    void queue(int unit, const char *image);

    Texture m_textures[4];
    int m_locations[8];
};
