#pragma once

#include "engine/render/GLDevice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <memory>

namespace benchmark {
class State;
}

// A current GL context with the render device up and the committed shaders on
// the search path, for benchmarks that draw. When any of it fails the
// benchmark is skipped with the reason and ready() is false.
class BenchGLContext
{
public:
    explicit BenchGLContext(benchmark::State &state);
    ~BenchGLContext();

    bool ready() const { return device_ != nullptr; }
    GLDevice &device() { return *device_; }

private:
    QOffscreenSurface surface_;
    QOpenGLContext context_;
    std::unique_ptr<GLDevice> device_;
};
