/*
 * Gives menu tests a window whose drawables paint into an off-screen scene buffer, with a second
 * buffer for compositing, both handed out by index. The constructor sets the search paths and
 * stores a hook; the buffers and the font are made when that hook runs, and the test's own start
 * callback comes last.
 */
#include "MenuWindow.h"

#include "engine/core/FileStream.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Glyph.h"

MenuWindow::MenuWindow(int width, int height)
    : GLTestWindow(width, height)
{
    addShaderSearchPath();
    FileStream::addSearchPath(FUSELING_DATA_DIR);
    FileStream::addSearchPath(FUSELING_DATA_DIR "/..");
    // Searched first: a test's own pages win over the game's pages of the same name.
    FileStream::addSearchPath(".");
    setOnInitialize([this] {
        // Full size, as the window's own buffers are, whatever size the test gave it since.
        m_scene = std::make_unique<FrameBuffer>(this->width(), this->height(), 1, 0);
        m_composite = std::make_unique<FrameBuffer>(this->width(), this->height(), 1, FrameBufferDepthTexture);
        // The pool is shared through its instance, so a later window in the same process finds the
        // font already there.
        if (!FontPool::instance()->get("default"))
            FontPool::instance()->add("default", new BitmapFont("fonts/font", glyphTable, 2.1f, 3.0f, 32.0f, 0.0f,
                                                                0.0f, 0.0f, 0.0f, 0.1f, 0.05f, -0.025f));
        setFrameTarget(m_scene.get());
        if (m_onStart)
            m_onStart();
    });
}

MenuWindow::~MenuWindow()
{
    // Freeing a frame buffer deletes GL objects, which needs this window's context to be current.
    makeCurrent();
    m_scene.reset();
    m_composite.reset();
    doneCurrent();
}

FrameBuffer *MenuWindow::frameBuffer(int index)
{
    if (index == 0)
        return m_scene.get();
    if (index == 1)
        return m_composite.get();
    return nullptr;
}

int red(const QImage &picture, int x, int y)
{
    return qRed(picture.pixel(x, y));
}

int green(const QImage &picture, int x, int y)
{
    return qGreen(picture.pixel(x, y));
}

int blue(const QImage &picture, int x, int y)
{
    return qBlue(picture.pixel(x, y));
}
