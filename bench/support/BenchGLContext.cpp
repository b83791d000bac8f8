/*
 * Brings up an offscreen surface, a current context and a render device in that order; the device
 * reaches its member only once every step succeeded, so a failure reads as not ready.
 */
#include "bench/support/BenchGLContext.h"

#include "engine/core/FileStream.h"

#include <benchmark/benchmark.h>

BenchGLContext::BenchGLContext(benchmark::State &state)
{
    surface_.create();
    if (!context_.create() || !context_.makeCurrent(&surface_)) {
        state.SkipWithError("no GL context");
        return;
    }
    auto device = std::make_unique<GLDevice>();
    if (!device->init()) {
        state.SkipWithError("GL device failed");
        return;
    }
    FileStream::addSearchPath(FUSELING_DATA_DIR "/shaders");
    device_ = std::move(device);
}

BenchGLContext::~BenchGLContext()
{
    // Goes before the context is released, so its teardown still has a current one.
    device_.reset();
    context_.doneCurrent();
}
