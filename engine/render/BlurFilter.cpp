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
    const float remaining = (radius - LevelBound[i]) * LevelFactor[i] / (LevelBound[i + 1] - LevelBound[i]);
    // A negative radius would index before the kernel.
    k.remaining = std::max(0.0f, remaining);
    k.taps = int(std::ceil(std::min(k.remaining, float(KernelSize - 1))));
    std::fill(k.weights, k.weights + KernelSize, 0.0f);
    k.weights[0] = 1.0f;
    float sides = 0.0f;
    for (int j = 1; j <= k.taps; ++j) {
        k.weights[j] = std::exp(-4.0f * float(j * j) / (k.remaining * k.remaining));
        sides += k.weights[j];
    }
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
    glOrtho(0, width, 0, height, -1, 1);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    FrameBuffer::push(nullptr);

    followTarget(width, height);
    const Kernel k = kernel(m_radius);
    Picture picture{texture, width, height, width, height};
    for (int pass = 1; pass <= k.level; ++pass)
        downsample(&picture, pass);
    blur(&picture, k);

    FrameBuffer::pop();
    composite(picture);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void BlurFilter::followTarget(int width, int height)
{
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
    device->setUniform1f(program.clampU, (float(picture.width) - 0.5f) / float(picture.targetWidth));
    device->setUniform1f(program.clampV, (float(picture.height) - 0.5f) / float(picture.targetHeight));
}

void BlurFilter::downsample(Picture *picture, int pass) const
{
    useProgram(m_prepass, *picture);
    const float W = float(picture->targetWidth);
    const float H = float(picture->targetHeight);
    // Halving stops at one pixel, which a large radius on a small target reaches.
    const int a = picture->width, b = picture->height;
    const int w = std::max(a / 2, 1), h = std::max(b / 2, 1);
    // One pixel more than the target, with the texture coordinates extended in proportion.
    drawPass(picture->texture, m_work[0], m_prepass, float(pass) / W, 0.0f, float(w + 1), float(b + 1),
             (float(a) + float(a) / float(w)) / W, (float(b) + 1.0f) / H);
    drawPass(m_work[0]->colourTexture(), m_work[1], m_prepass, 0.0f, float(pass) / H, float(w + 1), float(h + 1),
             (float(w) + 1.0f) / W, (float(b) + float(b) / float(h)) / H);
    picture->texture = m_work[1]->colourTexture();
    picture->width = w;
    picture->height = h;
}

void BlurFilter::blur(Picture *picture, const Kernel &kernel) const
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
    drawPass(picture->texture, m_work[0], m_blur, 1.0f / W, 0.0f, a, b, a / W, b / H);
    drawPass(m_work[0]->colourTexture(), m_work[1], m_blur, 0.0f, 1.0f / H, a, b, a / W, b / H);
    picture->texture = m_work[1]->colourTexture();
}

void BlurFilter::composite(const Picture &picture) const
{
    RenderDevice::instance()->useShader(0);
    bindTexture(picture.texture, true);
    glColor4f(1.0f, 1.0f, 1.0f, m_alpha);
    const float W = float(picture.targetWidth);
    const float H = float(picture.targetHeight);
    drawQuad(0.0f, 0.0f, W, H, float(picture.width) / W, float(picture.height) / H);
}

void BlurFilter::drawPass(unsigned source, FrameBuffer *into, const Program &program, float offsetX, float offsetY,
                          float width, float height, float uMax, float vMax)
{
    RenderDevice *device = RenderDevice::instance();
    bindTexture(source, false);
    device->setUniform1f(program.texelOffsetX, offsetX);
    device->setUniform1f(program.texelOffsetY, offsetY);
    into->bind();
    drawQuad(0.0f, 0.0f, width, height, uMax, vMax);
    into->release();
}
