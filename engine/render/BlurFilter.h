#pragma once

#include "engine/render/Filter.h"

#include <vector>

class FrameBuffer;

// Blurs a picture by an adjustable radius: the picture is halved level by
// level, blurred at the reduced size with a Gaussian kernel, and the small
// result is stretched back over the bound frame buffer with bilinear filtering
// at the filter's alpha (blending is the caller's). Under a scissor box only
// what lands inside the box is worked out.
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
    // How many pixels of the target past its content a picture blurred at
    // radius can show: a caller that clears its target may scissor the blur to
    // its content widened by this.
    static int reach(float radius);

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
    // Pixels [x0, x1) by [y0, y1).
    struct Box {
        int x0;
        int y0;
        int x1;
        int y1;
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
    static Box scissorBox(int width, int height);
    static Box source(const Box &out, double scaleX, double scaleY, int reachX, int reachY, int width, int height);
    static std::vector<Box> passBoxes(const Box &shown, const Kernel &kernel, int width, int height);
    void followTarget(int width, int height);
    void useProgram(const Program &program, const Picture &picture) const;
    void downsample(Picture *picture, int pass, const Box *boxes) const;
    void blur(Picture *picture, const Kernel &kernel, const Box *boxes) const;
    void composite(const Picture &picture) const;
    static void drawPass(unsigned source, FrameBuffer *into, const Program &program, float offsetX, float offsetY,
                         float width, float height, float uMax, float vMax, const Box &box);

    float m_radius;
    float m_alpha;
    Program m_prepass;
    Program m_blur;
    FrameBuffer *m_work[2];
};
