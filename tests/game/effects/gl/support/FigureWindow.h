#pragma once

#include "GLTestWindow.h"
#include "TestMaterial.h"

#include "engine/render/FrameBuffer.h"

#include <memory>
#include <vector>

// A test window with the game window's shared frame buffer 1, the one the
// player effects draw a figure into.
class FigureWindow : public GLTestWindow
{
public:
    FigureWindow(int width, int height);
    FrameBuffer *frameBuffer(int index) override;
    std::unique_ptr<FrameBuffer> figure;
};

// A figure that is a square of 1.5 cells lying at the centre of cell (6, 5),
// in one colour, with its screen rectangle from the corners.
class SquareFigure : public TestMaterial
{
public:
    SquareFigure(SceneGraph *graph, float red, float green, float blue);
    void draw() override;
    void screenBounds(Vector &lo, Vector &hi, const Matrix &view) override;
    static std::vector<Vector> corners();

private:
    float m_colour[3];
};
