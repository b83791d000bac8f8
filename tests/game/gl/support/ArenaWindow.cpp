#include "ArenaWindow.h"

#include "engine/render/FrameBuffer.h"

ArenaWindow::ArenaWindow(int width, int height)
    : GLTestWindow(width, height)
{
    setOnInitialize([this, width, height] {
        m_buffers[0] = std::make_unique<FrameBuffer>(width, height, 1, 0);
        m_buffers[1] = std::make_unique<FrameBuffer>(width, height, 1, FrameBufferDepthTexture);
        m_buffers[2] = std::make_unique<FrameBuffer>(width, height, 1, 0);
    });
}

ArenaWindow::~ArenaWindow()
{
    makeCurrent();
    for (auto &buffer : m_buffers)
        buffer.reset();
    doneCurrent();
}

FrameBuffer *ArenaWindow::frameBuffer(int index)
{
    return index >= 0 && index < 3 ? m_buffers[index].get() : nullptr;
}
