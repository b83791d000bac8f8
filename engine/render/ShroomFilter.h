#pragma once

#include "engine/render/Filter.h"

// Distorts a picture while the mushroom disease lasts: the texture coordinates
// wobble with time, and a stronger disease enlarges the picture beyond the
// edges. The quad is placed in clip space whatever matrices are current.
class ShroomFilter : public Filter
{
public:
    ShroomFilter();

    bool initialize() override;
    // Depth test and writes are off during the draw and on afterwards.
    void apply(unsigned texture, float uMax, float vMax) override;

    void setIntensity(float intensity) { m_intensity = intensity; }
    void setTime(float time) { m_time = time; }
    float intensity() const { return m_intensity; }
    float time() const { return m_time; }

private:
    float m_intensity;
    float m_time;
    int m_program;
    int m_intensityLocation;
    int m_timeLocation;
    int m_textureLocation;
};
