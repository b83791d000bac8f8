#pragma once

#include "engine/materials/ShadedMaterial.h"

class Camera;

// Stone debris: texture, diffuse lighting map, reflection and the level's
// projected shadow.
class DestructionMaterial : public ShadedMaterial
{
public:
    DestructionMaterial(SceneGraph *graph, const char *texture, const char *diffuse, const char *specular,
                        const char *shadow, Camera *shadowCamera);

    void read(Stream *stream) override;

protected:
    void applyState() override;

private:
    Camera *m_shadowCamera;
};
