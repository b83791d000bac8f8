#pragma once

#include "engine/materials/ShadedMaterial.h"

class Camera;

// Skull extras: as blocks, with the atlas cell chosen by the mesh's flags but
// no atlas of their own. Without a shadow cookie nothing shadows them.
class SkullMaterial : public ShadedMaterial
{
public:
    SkullMaterial(SceneGraph *graph, const char *texture, const char *diffuse, const char *specular,
                  const char *shadow, Camera *shadowCamera);

    void read(Stream *stream) override;
    Camera *shadowCamera() const { return m_shadowCamera; }

protected:
    void applyState() override;
    void setGeometryUniforms(Geometry *geometry) override;

private:
    Camera *m_shadowCamera;
};
