/*
 * Provides a GL test window with frame buffers and opens a fixture's scene on it. The buffers are
 * made once the window initialises and freed with its context current. openScene goes in order:
 * window, fixture, then the scene's initialisation between makeCurrent and doneCurrent.
 */
#include "ArenaWindow.h"

#include "ArenaFixture.h"

#include "engine/render/FrameBuffer.h"

#include <QDir>

ArenaWindow::ArenaWindow(int width, int height)
    : GLTestWindow(width, height)
{
    // The buffers need a live GL context, so they are made in the callback; until it runs,
    // frameBuffer returns null for every index.
    setOnInitialize([this, width, height] {
        m_buffers[0] = std::make_unique<FrameBuffer>(width, height, 1, 0);
        m_buffers[1] = std::make_unique<FrameBuffer>(width, height, 1, FrameBufferDepthTexture);
        m_buffers[2] = std::make_unique<FrameBuffer>(width, height, 1, 0);
    });
}

ArenaWindow::~ArenaWindow()
{
    // Deleting GL objects needs their context current, and the members would otherwise be
    // destroyed after this body, without it.
    makeCurrent();
    for (auto &buffer : m_buffers)
        buffer.reset();
    doneCurrent();
}

FrameBuffer *ArenaWindow::frameBuffer(int index)
{
    return index >= 0 && index < 3 ? m_buffers[index].get() : nullptr;
}

std::unique_ptr<ArenaFixture> openScene(ArenaWindow &window, const QString &builtData)
{
    if (!window.open())
        return nullptr;
    addShaderSearchPath();
    auto fixture = std::make_unique<ArenaFixture>("", builtData);
    if (!fixture->loaded())
        return nullptr;
    window.makeCurrent();
    fixture->scene().initialize();
    window.doneCurrent();
    return fixture;
}

void savePictureIn(const QString &directory, const QImage &picture, const QString &suffix)
{
    // The current directory belongs to the whole process, so it is put back after the save.
    const QString here = QDir::currentPath();
    QDir::setCurrent(directory);
    savePicture(picture, suffix);
    QDir::setCurrent(here);
}
