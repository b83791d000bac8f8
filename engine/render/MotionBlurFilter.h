#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Filter.h"

// Smears what is drawn under it along a direction in texture space. Applying
// draws nothing: it leaves the program current for the caller's next quad
// (a layer binding its own texture on unit 0), and the caller goes back to
// the fixed-function pipeline itself.
class MotionBlurFilter : public Filter
{
public:
    MotionBlurFilter();

    bool initialize() override;
    // Binds the texture given to setTexture, when there is one; the arguments are not used.
    void apply(unsigned texture, float uMax, float vMax) override;

    void setIntensity(float intensity) { m_intensity = intensity; }
    void setDirection(const Vector &direction) { m_direction = direction; }
    void setTexture(unsigned texture) { m_texture = texture; }
    float intensity() const { return m_intensity; }
    const Vector &direction() const { return m_direction; }
    unsigned texture() const { return m_texture; }

private:
    float m_intensity;
    Vector m_direction;
    unsigned m_texture;
    int m_program;
    int m_intensityLocation;
    int m_directionLocation;
    int m_textureLocation;
};
