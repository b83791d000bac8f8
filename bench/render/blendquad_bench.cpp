// Post filters and the frame's way to the screen add whole-screen quads; one
// additive quad over a 1920 x 1080 target should cost at most 2.5 ms under
// llvmpipe on 8 cores (LP_NUM_THREADS picks the driver's threads). The CPU
// column is the whole process's, the driver's threads included. A quad moves
// 24 MB (texture and target read, target written); the CPU add of the same
// pixels beside it shows what that traffic alone costs.
#include "bench/support/BenchGLContext.h"
#include "engine/render/BlendQuad.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"

#include <benchmark/benchmark.h>


#include <vector>

namespace {

const int Width = 1920;
const int Height = 1080;

void BM_AdditiveBlendQuadFullScreen(benchmark::State &state)
{
    BenchGLContext gl(state);
    if (!gl.ready())
        return;
    {
        GLDevice &device = gl.device();
        BlendQuad quad;
        device.useShader(0);
        std::vector<unsigned int> pixels(size_t(Width) * Height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xff000000u | unsigned(i * 2654435761u >> 8);
        const int texture = device.createTexture(pixels.data(), Width, Height, TextureLinear | TextureClamp);
        FrameBuffer target(Width, Height, 0, 0);
        target.bind();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        const Quat color(0.1f, 0.1f, 0.1f, 0.1f);
        const Vector offset(0.0f, 0.0f, 0.0f);
        quad.draw(texture, color, 1.0f, offset);
        glFinish();
        const int batch = int(state.range(0));
        for (auto _ : state) {
            // Each pass is sent off as a frame's passes are; the finish waits for the last.
            for (int i = 0; i < batch; ++i) {
                quad.draw(texture, color, 1.0f, offset);
                glFlush();
            }
            glFinish();
        }
        glDisable(GL_BLEND);
        target.release();
        device.deleteTexture(texture);
        state.SetLabel(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
        state.counters["Mpixel/s"] = benchmark::Counter(double(Width) * Height * 1e-6 * batch,
                                                        benchmark::Counter::kIsIterationInvariantRate);
        state.counters["s/quad"] = benchmark::Counter(double(batch),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
}

// The same additive blend on one CPU core, saturation aside: the memory traffic alone.
void BM_SamePixelsAddedOnTheCpu(benchmark::State &state)
{
    std::vector<unsigned int> source(size_t(Width) * Height, 0x10101010u);
    std::vector<unsigned int> target(size_t(Width) * Height, 0u);
    for (auto _ : state) {
        for (size_t i = 0; i < target.size(); ++i)
            target[i] += source[i];
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(Width) * Height * 1e-6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SamePixelsAddedOnTheCpu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdditiveBlendQuadFullScreen)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
