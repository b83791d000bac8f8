#pragma once

#include "engine/core/Matrix.h"
#include "engine/core/Quat.h"
#include "engine/core/UV.h"
#include "engine/materials/GeometryVbo.h"
#include "engine/render/Texture.h"

// The logo bomb's metal parts: the "socketlight" program with a fresnel factor
// of their own, drawn inside their geometry's world matrix after a model
// transform of their own.
class FresnelGeometryVbo : public GeometryVbo
{
public:
    void initialize() override;
    void draw(const Quat &colour);

    virtual Matrix modelTransform() const = 0;

    int program() const { return m_program; }
    int fresnelLocation() const { return m_fresnelLocation; }
    const UV &fresnelFactor() const { return m_fresnelFactor; }
    const Texture &texture() const { return m_texture; }

protected:
    FresnelGeometryVbo(Geometry *geometry, const char *textureName, const UV &fresnelFactor);

private:
    const char *m_textureName;
    UV m_fresnelFactor;
    Texture m_texture;
    int m_program;
    int m_fresnelLocation;
};
