#pragma once

// GL menu test support, CMake target menu_gl_support: a window with the shared
// frame buffers the menu layer composites through, and the "default" font.

#include "GLTestWindow.h"

#include <memory>

class FrameBuffer;

class MenuWindow : public GLTestWindow
{
public:
    MenuWindow(int width, int height);
    ~MenuWindow() override;

    // 0 the scene target the drawables paint into; 1 the menu's composite target.
    FrameBuffer *frameBuffer(int index) override;
    // Called once the buffers and the font exist, before the drawables are initialised.
    void setOnStart(std::function<void()> hook) { m_onStart = std::move(hook); }

private:
    std::function<void()> m_onStart;
    std::unique_ptr<FrameBuffer> m_scene;
    std::unique_ptr<FrameBuffer> m_composite;
};

// The share of a channel in a pixel, 0 to 255.
int red(const QImage &picture, int x, int y);
int green(const QImage &picture, int x, int y);
int blue(const QImage &picture, int x, int y);
