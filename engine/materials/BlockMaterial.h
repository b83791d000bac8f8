#pragma once

#include "engine/materials/ShadedMaterial.h"

class Camera;

// Blocks and stones: texture, diffuse lighting map, environment reflection,
// the level's projected shadow and the block shadow atlas cell that the
// block's neighbours select.
class BlockMaterial : public ShadedMaterial
{
public:
    BlockMaterial(SceneGraph *graph, const char *texture, const char *diffuse, const char *specular, const char *shadow,
                  Camera *shadowCamera, bool buildBlockShadows);

    void read(Stream *stream) override;
    Camera *shadowCamera() const { return m_shadowCamera; }

protected:
    void applyState() override;
    void setGeometryUniforms(Geometry *geometry) override;

private:
    Camera *m_shadowCamera;
};
