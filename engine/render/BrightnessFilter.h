#pragma once

#include "engine/render/Filter.h"

// Brings a picture to the current target with a gamma correction: each colour
// channel is raised to gamma / 2.2, so 2.2 leaves it unchanged, less brightens.
// The quad covers the viewport whatever matrices are current.
class BrightnessFilter : public Filter
{
public:
    // The gamma that gives every channel as it is.
    static constexpr float NeutralGamma = 2.2f;

    explicit BrightnessFilter(float gamma);

    bool initialize() override;
    void apply(unsigned texture, float uMax, float vMax) override;

    void setGamma(float gamma) { m_gamma = gamma; }
    float gamma() const { return m_gamma; }

private:
    float m_gamma;
    int m_program;
    int m_texture;
    int m_gammaLocation;
};
