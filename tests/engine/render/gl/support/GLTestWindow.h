#pragma once

// GL test support, CMake target engine_render_gl_support: a real window with a
// GL device, and pixel read-back.

#include "engine/render/MainDrawable.h"

#include <QImage>

#include <functional>
#include <memory>

class FrameBuffer;
class GLDevice;

// A window that runs the frame contract as the game window does, on a clock
// the test sets. With a frame target, drawables paint
// into it and it is drawn into the window's letterbox afterwards.
class GLTestWindow : public MainDrawable
{
public:
    GLTestWindow(int width, int height);
    ~GLTestWindow() override;

    // Shows the window and waits until its GL context and device exist.
    bool open();
    // Paints one frame and returns the window's picture.
    QImage frame();

    FrameBuffer *frameBuffer(int index) override;
    void animate() override;

    GLDevice *device() const { return m_device.get(); }
    // The frame time of the frames painted from now on.
    void setClock(float seconds) { m_clock = seconds; }
    void setFrameTarget(FrameBuffer *target) { m_frameTarget = target; }
    // Called at the end of GL start-up, before the drawables are initialised.
    void setOnInitialize(std::function<void()> hook) { m_onInitialize = std::move(hook); }
    int framesPainted() const { return m_frames; }

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    std::unique_ptr<GLDevice> m_device;
    std::function<void()> m_onInitialize;
    FrameBuffer *m_frameTarget;
    float m_clock;
    int m_frames;
};

// "data" of the source tree, with "data/shaders" added to the search directories.
void addShaderSearchPath();
// The pixels of the bound read framebuffer, top row first.
QImage readPixels(int x, int y, int width, int height);
// One level of a 2D texture as 0xAARRGGBB words.
QImage readTexture(unsigned int texture, int level = 0);
// How many pixels of two pictures of one size differ.
int differingPixels(const QImage &a, const QImage &b);
// Saves a picture beside the test's log, named after the running test.
void savePicture(const QImage &picture, const QString &suffix = QString());
