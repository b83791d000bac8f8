/*
 * Blurs a texture into the current frame buffer: it halves the picture several times, runs a
 * two-pass Gaussian on the small result and stretches that back over the target. The radius
 * decides the number of halvings and the kernel weights. Passes alternate between two work buffers
 * of the target's size, across into the first and down into the second, and draw just the
 * rectangles that passBoxes derives from the visible area. The programs must be loaded by
 * initialize before apply runs.
 */
#include "engine/render/BlurFilter.h"

#include "engine/render/FrameBuffer.h"
#include "engine/render/RenderDevice.h"

#include <QOpenGLContext>

#include <algorithm>
#include <cmath>

namespace {

// Radius bounds of the levels and the blur radius each level reaches at its upper bound.
const float LevelBound[9] = {0.0f, 4.9f, 16.8f, 50.726f, 136.882f, 345.38f, 848.614f, 1412.286f, 1612.833f};
const float LevelFactor[9] = {4.9f, 8.125f, 12.075f, 15.875f, 19.82f, 23.96875f, 28.0f, 18.1f, 18.0f};
const int LastLevel = 7;

// A radius on a bound stays in the lower level: 4.9 gives 0 and 5 gives 1. Zero and negative radii
// give 0, and anything above 1412.286 gives 7.
int levelOf(float radius)
{
    for (int i = 0; i < LastLevel; ++i) {
        if (radius <= LevelBound[i + 1])
            return i;
    }
    return LastLevel;
}

} // namespace

BlurFilter::Kernel BlurFilter::kernel(float radius)
{
    Kernel k;
    k.level = levelOf(radius);
    const int i = k.level;
    // Interpolates within the level: radius 6 lies 1.1 above the bound 4.9 of level 1, so 1.1 *
    // 8.125 / 11.9 leaves about 0.75 to blur after one halving.
    const float remaining = (radius - LevelBound[i]) * LevelFactor[i] / (LevelBound[i + 1] - LevelBound[i]);
    // A negative radius would index before the kernel.
    k.remaining = std::max(0.0f, remaining);
    // The cap keeps the loops inside weights; the curve below still uses the uncapped value.
    k.taps = int(std::ceil(std::min(k.remaining, float(KernelSize - 1))));
    std::fill(k.weights, k.weights + KernelSize, 0.0f);
    k.weights[0] = 1.0f;
    float sides = 0.0f;
    for (int j = 1; j <= k.taps; ++j) {
        // A remaining radius of 0 gives no taps, so this never divides by zero.
        k.weights[j] = std::exp(-4.0f * float(j * j) / (k.remaining * k.remaining));
        sides += k.weights[j];
    }
    // Side weights count twice, once for each side of the centre, so that the whole kernel sums to
    // 1 and brightness is kept. Radius 1 has one tap of exp(-4) = 0.018, which makes the weights
    // about 0.965 and 0.018.
    const float total = 2.0f * sides + 1.0f;
    for (int j = 0; j <= k.taps; ++j)
        k.weights[j] /= total;
    return k;
}

BlurFilter::BlurFilter(float radius)
    : Filter("blur")
    , m_radius(radius)
    , m_alpha(1.0f)
    , m_prepass()
    , m_blur()
    , m_work{nullptr, nullptr}
{
}

BlurFilter::~BlurFilter()
{
    // Both are still null if apply never got as far as followTarget.
    delete m_work[0];
    delete m_work[1];
}

BlurFilter::Program BlurFilter::loadProgram(const char *fragmentFile)
{
    RenderDevice *device = RenderDevice::instance();
    Program program;
    program.id = device->loadShader("blur-vert.glsl", fragmentFile);
    program.texelOffsetX = device->uniformLocation("texelOffsetX");
    program.texelOffsetY = device->uniformLocation("texelOffsetY");
    program.clampU = device->uniformLocation("clampU");
    program.clampV = device->uniformLocation("clampV");
    program.texture = device->uniformLocation("texture");
    program.radius = device->uniformLocation("radius");
    program.kernel = device->uniformLocation("kernel");
    return program;
}

bool BlurFilter::initialize()
{
    m_prepass = loadProgram("blurprepass-simple-frag.glsl");
    m_blur = loadProgram("blur-frag.glsl");
    RenderDevice::instance()->useShader(0);
    return true;
}

void BlurFilter::apply(unsigned texture, float, float)
{
    // Without a target of at least one pixel nothing is drawn; the divisions by its size further
    // on rely on that.
    FrameBuffer *target = FrameBuffer::current();
    if (!target || target->width() < 1 || target->height() < 1)
        return;
    const int width = target->width();
    const int height = target->height();

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one target pixel. The work buffers have the same size, so the passes share this
    // projection.
    glOrtho(0, width, 0, height, -1, 1);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint callersBox[4];
    // Saved because each pass sets a scissor box of its own.
    glGetIntegerv(GL_SCISSOR_BOX, callersBox);
    const Kernel k = kernel(m_radius);
    const std::vector<Box> boxes =
        passBoxes(scissored ? scissorBox(width, height) : Box{0, 0, width, height}, k, width, height);
    FrameBuffer::push(nullptr);

    followTarget(width, height);
    glEnable(GL_SCISSOR_TEST);
    // The source is taken to be as large as the target; later pictures fill just a corner of their
    // work buffer.
    Picture picture{texture, width, height, width, height};
    for (int pass = 1; pass <= k.level; ++pass)
        downsample(&picture, pass, &boxes[size_t(2 * (pass - 1))]);
    // Each halving uses two boxes and the blur the last two: at level 2, entries 0 to 3 and then 4
    // and 5.
    blur(&picture, k, &boxes[size_t(2 * k.level)]);
    glScissor(callersBox[0], callersBox[1], callersBox[2], callersBox[3]);
    if (!scissored)
        glDisable(GL_SCISSOR_TEST);

    // composite binds no frame buffer itself, so the target must be current again first. The
    // caller's scissor is back by now too and cuts the result.
    FrameBuffer::pop();
    composite(picture);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

int BlurFilter::reach(float radius)
{
    // Each pass's widening as passBoxes takes it, in pixels of the target.
    const Kernel k = kernel(radius);
    // A pixel of a picture halved n times spans 2^n target pixels, hence the shifts. Radius 6 has
    // level 1 and one tap: (1 + 5) << 1 is 12, and the halving adds (1 + 4) << 0, giving 17.
    int pixels = (k.taps + 5) << k.level;
    for (int pass = 1; pass <= k.level; ++pass)
        pixels += (pass + 4) << (pass - 1);
    return pixels;
}

BlurFilter::Box BlurFilter::scissorBox(int width, int height)
{
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // Turns origin and size into two corners within the target: x = -10 with width 50 becomes 0 to
    // 40.
    return Box{std::clamp(box[0], 0, width), std::clamp(box[1], 0, height), std::clamp(box[0] + box[2], 0, width),
               std::clamp(box[1] + box[3], 0, height)};
}

// Gives the part of a pass's input that is needed to draw out: edges are scaled, rounded outwards
// and widened by the reach. Edges 10 and 20 at scale 2 with reach 3 become 17 and 43 in a source
// 100 wide.
BlurFilter::Box BlurFilter::source(const Box &out, double scaleX, double scaleY, int reachX, int reachY, int width,
                                   int height)
{
    // Reads are clamped to the source picture, so a box beyond it still needs its edge.
    const auto low = [](int edge, double scale, int reach, int size) {
        return std::clamp(int(std::floor(edge * scale)) - reach, 0, size - 1);
    };
    const auto high = [](int edge, double scale, int reach, int size) {
        return std::clamp(int(std::ceil(edge * scale)) + reach, 1, size);
    };
    return Box{low(out.x0, scaleX, reachX, width), low(out.y0, scaleY, reachY, height),
               high(out.x1, scaleX, reachX, width), high(out.y1, scaleY, reachY, height)};
}

std::vector<BlurFilter::Box> BlurFilter::passBoxes(const Box &shown, const Kernel &kernel, int width, int height)
{
    // From the composite back to the first halving, each pass's box is what
    // the next one reads: two boxes a halving, then the blur's two.
    struct Size {
        int width;
        int height;
    };
    // sizes[p] is the picture after p halvings and must round as downsample does.
    std::vector<Size> sizes{{width, height}};
    for (int pass = 1; pass <= kernel.level; ++pass)
        sizes.push_back({std::max(sizes.back().width / 2, 1), std::max(sizes.back().height / 2, 1)});
    const int L = kernel.level;
    const Size small = sizes.back();
    std::vector<Box> boxes(size_t(2 * L + 2));
    // Limited by the whole buffer, not the small picture, since blur draws one pixel beyond the
    // picture for the composite to read.
    boxes[size_t(2 * L + 1)] = source(shown, double(small.width) / width, double(small.height) / height, 2, 2,
                                      width, height);
    // The vertical pass reads its neighbours along y alone, so just the height is widened; the
    // horizontal pass below widens x instead.
    boxes[size_t(2 * L)] = source(boxes[size_t(2 * L + 1)], 1, 1, 0, kernel.taps + 2, small.width, small.height);
    if (L > 0)
        boxes[size_t(2 * L - 1)] = source(boxes[size_t(2 * L)], 1, 1, kernel.taps + 2, 0, small.width, small.height);
    for (int pass = L; pass >= 1; --pass) {
        const Size in = sizes[size_t(pass - 1)], out = sizes[size_t(pass)];
        const size_t across = size_t(2 * pass - 2);
        // The second half of a halving shrinks only the height, so x keeps scale 1. The reach
        // grows with pass because downsample samples pass texels away.
        boxes[across] = source(boxes[across + 1], 1, double(in.height) / out.height, 0, pass + 2, in.width,
                               in.height);
        if (pass > 1)
            boxes[across - 1] = source(boxes[across], double(in.width) / out.width, 1, pass + 2, 0, in.width,
                                       in.height);
    }
    return boxes;
}

void BlurFilter::followTarget(int width, int height)
{
    // Taken by reference so that the new buffer lands in m_work; buffers are kept until the
    // target's size changes.
    for (FrameBuffer *&work : m_work) {
        if (work && work->differs(width, height, 0)) {
            delete work;
            work = nullptr;
        }
        if (!work)
            work = new FrameBuffer(width, height, 1, 0);
    }
}

void BlurFilter::useProgram(const Program &program, const Picture &picture) const
{
    RenderDevice *device = RenderDevice::instance();
    device->useShader(program.id);
    device->setUniform1i(program.texture, 0);
    // Ends at the centre of the picture's last texel, since what lies beyond it in the buffer is
    // left over from other passes. A picture 50 wide in a buffer of 100 gives 49.5 / 100 = 0.495.
    device->setUniform1f(program.clampU, (float(picture.width) - 0.5f) / float(picture.targetWidth));
    device->setUniform1f(program.clampV, (float(picture.height) - 0.5f) / float(picture.targetHeight));
}

void BlurFilter::downsample(Picture *picture, int pass, const Box *boxes) const
{
    useProgram(m_prepass, *picture);
    const float W = float(picture->targetWidth);
    const float H = float(picture->targetHeight);
    // Halving stops at one pixel, which a large radius on a small target reaches.
    const int a = picture->width, b = picture->height;
    const int w = std::max(a / 2, 1), h = std::max(b / 2, 1);
    // One pixel more than the target, with the texture coordinates extended in proportion.
    drawPass(picture->texture, m_work[0], m_prepass, float(pass) / W, 0.0f, float(w + 1), float(b + 1),
             (float(a) + float(a) / float(w)) / W, (float(b) + 1.0f) / H, boxes[0]);
    // The first pass shrank the width, this one shrinks the height. Each output row covers b / h
    // source rows: with b = 100 and h = 50, the 51 rows drawn span 102.
    drawPass(m_work[0]->colourTexture(), m_work[1], m_prepass, 0.0f, float(pass) / H, float(w + 1), float(h + 1),
             (float(w) + 1.0f) / W, (float(b) + float(b) / float(h)) / H, boxes[1]);
    // The next pass reads this buffer and writes the other, so none samples the buffer it draws
    // into.
    picture->texture = m_work[1]->colourTexture();
    picture->width = w;
    picture->height = h;
}

void BlurFilter::blur(Picture *picture, const Kernel &kernel, const Box *boxes) const
{
    RenderDevice *device = RenderDevice::instance();
    useProgram(m_blur, *picture);
    device->setUniform1fv(m_blur.kernel, kernel.weights, KernelSize);
    device->setUniform1f(m_blur.radius, float(kernel.taps) + 0.5f);
    const float W = float(picture->targetWidth);
    const float H = float(picture->targetHeight);
    // One pixel more than the picture, read clamped: the composite's bilinear
    // filter reaches that far, and would mix in the unblurred halving there.
    const float a = float(picture->width + 1), b = float(picture->height + 1);
    // Quad and texture extents match, so neither pass scales; the offsets step one texel across,
    // then one down.
    drawPass(picture->texture, m_work[0], m_blur, 1.0f / W, 0.0f, a, b, a / W, b / H, boxes[0]);
    drawPass(m_work[0]->colourTexture(), m_work[1], m_blur, 0.0f, 1.0f / H, a, b, a / W, b / H, boxes[1]);
    picture->texture = m_work[1]->colourTexture();
}

void BlurFilter::composite(const Picture &picture) const
{
    RenderDevice::instance()->useShader(0);
    bindTexture(picture.texture, true);
    glColor4f(1.0f, 1.0f, 1.0f, m_alpha);
    const float W = float(picture.targetWidth);
    const float H = float(picture.targetHeight);
    // Stretches the picture's corner over the full target: 25 pixels of a buffer 100 wide end at u
    // = 0.25 and are enlarged fourfold.
    drawQuad(0.0f, 0.0f, W, H, float(picture.width) / W, float(picture.height) / H);
}

void BlurFilter::drawPass(unsigned source, FrameBuffer *into, const Program &program, float offsetX, float offsetY,
                          float width, float height, float uMax, float vMax, const Box &box)
{
    // The uniforms go to the current program, so useProgram must have bound this same program
    // beforehand.
    RenderDevice *device = RenderDevice::instance();
    bindTexture(source, false);
    device->setUniform1f(program.texelOffsetX, offsetX);
    device->setUniform1f(program.texelOffsetY, offsetY);
    into->bind();
    // Boxes hold corners with the far edge excluded, while glScissor wants a size.
    glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    drawQuad(0.0f, 0.0f, width, height, uMax, vMax);
    into->release();
}
