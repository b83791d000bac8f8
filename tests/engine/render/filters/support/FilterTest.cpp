/*
 * Prepares the GL window and device for the filter tests and moves pictures into textures and out
 * of frame buffers. SetUp makes the window's context current, and the other methods rely on that
 * until TearDown releases it. A test uploads its source, draws inside render's callback and
 * compares the returned picture.
 */
#include "FilterTest.h"

#include "engine/render/FrameBuffer.h"

void FilterTest::SetUp()
{
    ASSERT_TRUE(window.open());
    window.makeCurrent();
    device = window.device();
    device->resize(window.width(), window.height());
    addShaderSearchPath();
}

void FilterTest::TearDown()
{
    // The program is dropped while the context is still current.
    device->useShader(0);
    window.doneCurrent();
}

unsigned FilterTest::upload(const QImage &picture, int flags)
{
    // GL rows count from the bottom.
    const QImage rows = picture.convertToFormat(QImage::Format_ARGB32).mirrored();
    return unsigned(device->createTexture(rows.constBits(), rows.width(), rows.height(), flags));
}

QImage FilterTest::render(FrameBuffer &target, const std::function<void()> &draw)
{
    target.bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    // The pixels are read before the release, while the target is still the bound frame buffer.
    const QImage picture = readPixels(0, 0, target.width(), target.height());
    target.release();
    return picture;
}

QImage greyRamp(int height)
{
    QImage picture(256, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 256; ++x)
            picture.setPixel(x, y, qRgb(x, x, x));
    }
    return picture;
}

QImage verticalEdge(int width, int height, int edge)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    for (int y = 0; y < height; ++y) {
        for (int x = edge; x < width; ++x)
            picture.setPixel(x, y, qRgb(255, 255, 255));
    }
    return picture;
}

int grey(const QImage &picture, int x, int y)
{
    return qRed(picture.pixel(x, y));
}
