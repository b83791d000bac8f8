/*
 * Runs a real window whose frames the tests trigger and time, and reads GL results back as images.
 * open() lets the event loop bring up the context, the device, the test's hook and then the
 * drawables. Each paint advances the drawables to the test's clock before painting them, directly
 * or by way of a frame target. The read-back helpers work on whichever context is current, so
 * callers make one current first.
 */
#include "GLTestWindow.h"

#include "engine/core/FileStream.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "tests/common/WaitCeiling.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

GLTestWindow::GLTestWindow(int width, int height)
    : MainDrawable(nullptr, MainDrawable::defaultSurfaceFormat())
    , m_frameTarget(nullptr)
    , m_clock(0.0f)
    , m_frames(0)
{
    resize(width, height);
}

GLTestWindow::~GLTestWindow()
{
    // The device is destroyed here, with its context current, before the base class is torn down.
    makeCurrent();
    m_device.reset();
    doneCurrent();
}

bool GLTestWindow::open()
{
    show();
    if (!QTest::qWaitForWindowExposed(this))
        return false;
    // Start-up runs as one call on this thread, so once the device is seen the hook has finished
    // too. A device whose init() failed is kept as well, hence the second check.
    return QTest::qWaitFor([this] { return m_device != nullptr; }, WaitCeiling) && m_device->isInitialized();
}

QImage GLTestWindow::frame()
{
    return grabFramebuffer();
}

FrameBuffer *GLTestWindow::frameBuffer(int)
{
    return nullptr;
}

void GLTestWindow::animate()
{
    advanceFrame(m_clock);
}

void GLTestWindow::initializeGL()
{
    m_device = std::make_unique<GLDevice>();
    if (!m_device->init())
        return;
    // Drawables the hook creates are in time for the initialisation that follows.
    if (m_onInitialize)
        m_onInitialize();
    initializeDrawables();
}

void GLTestWindow::resizeGL(int width, int height)
{
    resizeDrawables(width, height);
}

void GLTestWindow::paintGL()
{
    animate();
    if (m_frameTarget) {
        m_frameTarget->bind();
        m_device->clear();
        paintDrawables();
        m_frameTarget->release();
        // This second clear is for the window itself; what the target's picture leaves uncovered
        // keeps the clear colour.
        m_device->clear();
        glDisable(GL_DEPTH_TEST);
        m_frameTarget->drawFullscreen(1.0f);
        glEnable(GL_DEPTH_TEST);
    } else {
        m_device->clear();
        paintDrawables();
    }
    ++m_frames;
}

void addShaderSearchPath()
{
    FileStream::addSearchPath(FUSELING_DATA_DIR "/shaders");
}

QImage readPixels(int x, int y, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGBA8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // x and y count from the lower left, as GL does. GL also delivers the bottom row first, so the
    // image is flipped before it is returned.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    return picture.mirrored();
}

QImage readTexture(unsigned int texture, int level)
{
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    QImage picture(width, height, QImage::Format_ARGB32);
    // A level that does not exist reports size 0, which yields a null image. Rows stay in texture
    // order, without a flip.
    if (width > 0 && height > 0)
        glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, picture.bits());
    glBindTexture(GL_TEXTURE_2D, 0);
    return picture;
}

// Both pictures must have the same size, since b is read at the coordinates of a.
int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

void savePicture(const QImage &picture, const QString &suffix)
{
    // This is null outside a running test, so call it only from within one.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString("%1_%2").arg(test->test_suite_name(), test->name());
    if (!suffix.isEmpty())
        name += "_" + suffix;
    // Parameterised suites and cases carry slashes in their names.
    name.replace('/', '_');
    picture.save(name + ".png");
}
