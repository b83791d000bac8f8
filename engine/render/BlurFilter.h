#pragma once

#include "engine/render/Filter.h"

class FrameBuffer;

// Blurs a picture by an adjustable radius: the picture is halved level by
// level, blurred at the reduced size with a Gaussian kernel, and the small
// result is stretched back over the bound frame buffer with bilinear filtering
// at the filter's alpha (blending is the caller's).
class BlurFilter : public Filter
{
public:
    static constexpr int KernelSize = 32;

    // What a radius turns into: the number of halvings, the radius left for the
    // blur at the reduced size, the taps on each side of the centre and the
    // kernel, normalised over both sides (weights 0 to taps, zero after).
    struct Kernel {
        int level;
        float remaining;
        int taps;
        float weights[KernelSize];
    };
    static Kernel kernel(float radius);

    explicit BlurFilter(float radius);
    ~BlurFilter() override;

    bool initialize() override;
    // texture holds a picture of the bound frame buffer's size; uMax and vMax
    // are not used. Draws nothing when no frame buffer is bound.
    void apply(unsigned texture, float uMax, float vMax) override;

    void setRadius(float radius) { m_radius = radius; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    float radius() const { return m_radius; }
    float alpha() const { return m_alpha; }

private:
    struct Program {
        int id;
        int texelOffsetX;
        int texelOffsetY;
        int clampU;
        int clampV;
        int texture;
        int radius;
        int kernel;
    };
    // The picture being worked on: its texture, its size and the target's.
    struct Picture {
        unsigned texture;
        int width;
        int height;
        int targetWidth;
        int targetHeight;
    };

    static Program loadProgram(const char *fragmentFile);
    void followTarget(int width, int height);
    void useProgram(const Program &program, const Picture &picture) const;
    void downsample(Picture *picture, int pass) const;
    void blur(Picture *picture, const Kernel &kernel) const;
    void composite(const Picture &picture) const;
    static void drawPass(unsigned source, FrameBuffer *into, const Program &program, float offsetX, float offsetY,
                         float width, float height, float uMax, float vMax);

    float m_radius;
    float m_alpha;
    Program m_prepass;
    Program m_blur;
    FrameBuffer *m_work[2];
};
