// Every frame reaches the window through the brightness filter (through a copy
// at neutral brightness and the window's size), and the menu logo and the
// results screen blur the whole target: per apply at 1920 x 1080 under llvmpipe
// on 8 cores the brightness filter should take at most 1 ms and the blur at
// most 3 ms at radius 30 and at radius 100.
#include "bench/support/BenchGLContext.h"
#include "engine/render/BlurFilter.h"
#include "engine/render/BrightnessFilter.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"

#include <benchmark/benchmark.h>


#include <functional>
#include <memory>
#include <vector>

namespace {

const int Width = 1920;
const int Height = 1080;

// Runs the timed applies with a GL device and a full-size noise texture, drawing into a frame buffer.
void runWithTarget(benchmark::State &state, const std::function<Filter *()> &make)
{
    BenchGLContext gl(state);
    if (!gl.ready())
        return;
    {
        GLDevice &device = gl.device();
        std::unique_ptr<Filter> filter(make());
        filter->initialize();
        std::vector<unsigned int> pixels(size_t(Width) * Height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xff000000u | unsigned(i * 2654435761u >> 8);
        const int texture = device.createTexture(pixels.data(), Width, Height, TextureClamp);
        FrameBuffer target(Width, Height, 0, 0);
        target.bind();
        filter->apply(unsigned(texture), 1.0f, 1.0f);
        glFinish();
        for (auto _ : state) {
            filter->apply(unsigned(texture), 1.0f, 1.0f);
            glFinish();
        }
        target.release();
        filter.reset();
        device.deleteTexture(texture);
        state.SetLabel(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
    }
}

void BM_BrightnessFullHd(benchmark::State &state)
{
    runWithTarget(state, [] { return new BrightnessFilter(1.7f); });
}

void BM_BlurFullHd(benchmark::State &state)
{
    const float radius = float(state.range(0));
    runWithTarget(state, [radius] { return new BlurFilter(radius); });
}

// At neutral brightness a frame target of the window's size reaches it by a copy instead.
void BM_NeutralCopyFullHd(benchmark::State &state)
{
    BenchGLContext gl(state);
    if (!gl.ready())
        return;
    FrameBuffer frame(Width, Height, 0, 0);
    FrameBuffer window(Width, Height, 0, 0);
    window.bind();
    for (auto _ : state) {
        frame.copyToBound();
        glFinish();
    }
    window.release();
}

BENCHMARK(BM_BrightnessFullHd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NeutralCopyFullHd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlurFullHd)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
