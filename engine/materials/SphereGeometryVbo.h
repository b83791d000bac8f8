#pragma once

#include "engine/core/Quat.h"
#include "engine/materials/GeometryVbo.h"
#include "engine/render/Texture.h"

// The logo bomb's inner sphere, turning about the view's y axis at 10 degrees
// per second and tilted by 23.5 degrees.
class SphereGeometryVbo : public GeometryVbo
{
public:
    explicit SphereGeometryVbo(Geometry *geometry);

    void initialize() override;
    void draw(const Quat &colour);

    int program() const { return m_program; }
    const Texture &texture() const { return m_texture; }

private:
    Texture m_texture;
    int m_program;
};
