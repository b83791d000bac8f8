#pragma once

// Filter test support, CMake target engine_render_filters_support: the GL test
// window made current, and pictures taken in and out of the GL.

#include "GLTestWindow.h"

#include "engine/render/GLDevice.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

class FrameBuffer;

class FilterTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A texture that, drawn with coordinates (0, 0) to (1, 1) over a target,
    // reads back as the picture (row 0 at the top).
    unsigned upload(const QImage &picture, int flags = TextureClamp);
    // Binds target, clears it to opaque black, runs draw and reads the whole target back.
    QImage render(FrameBuffer &target, const std::function<void()> &draw);

    GLTestWindow window{320, 180};
    GLDevice *device = nullptr;
};

// Greys from 0 to 255 across, one column each, rows alike.
QImage greyRamp(int height);
// Black left of column edge, white from it on.
QImage verticalEdge(int width, int height, int edge);
// The grey of a pixel (the red channel of a grey picture).
int grey(const QImage &picture, int x, int y);
