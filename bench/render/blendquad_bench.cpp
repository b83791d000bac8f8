// Post filters and the frame's way to the screen add whole-screen quads; one
// additive quad over a 1920 x 1080 target should cost at most 2.5 ms under
// llvmpipe on 8 cores (LP_NUM_THREADS picks the driver's threads).
#include "engine/core/FileStream.h"
#include "engine/render/BlendQuad.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <vector>

namespace {

const int Width = 1920;
const int Height = 1080;

void BM_AdditiveBlendQuadFullScreen(benchmark::State &state)
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        state.SkipWithError("no GL context");
        return;
    }
    {
        GLDevice device;
        if (!device.init()) {
            state.SkipWithError("GL device failed");
            return;
        }
        FileStream::addSearchPath(FUSELING_DATA_DIR "/shaders");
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
        for (auto _ : state) {
            quad.draw(texture, color, 1.0f, offset);
            glFinish();
        }
        glDisable(GL_BLEND);
        target.release();
        device.deleteTexture(texture);
        state.SetLabel(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
        state.counters["Mpixel/s"] = benchmark::Counter(double(Width) * Height * 1e-6,
                                                        benchmark::Counter::kIsIterationInvariantRate);
    }
    context.doneCurrent();
}

BENCHMARK(BM_AdditiveBlendQuadFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
