/*
 * Gives the GL effect tests a window that hands out its own frame buffer for index 1, and a plain
 * coloured square to put in it. Drawing and measuring the square both start from corners(), so its
 * screen bounds agree with its picture.
 */
#include "FigureWindow.h"

#include "engine/core/Quat.h"

#include <GL/gl.h>

#include <algorithm>

FigureWindow::FigureWindow(int width, int height)
    : GLTestWindow(width, height)
{
}

FrameBuffer *FigureWindow::frameBuffer(int index)
{
    // Null for index 1 as well until a test has filled figure.
    return index == 1 ? figure.get() : nullptr;
}

SquareFigure::SquareFigure(SceneGraph *graph, float red, float green, float blue)
    : TestMaterial(graph, 0)
    , m_colour{red, green, blue}
{
}

void SquareFigure::draw()
{
    glDisable(GL_TEXTURE_2D);
    glColor4f(m_colour[0], m_colour[1], m_colour[2], 1);
    glBegin(GL_QUADS);
    for (const Vector &c : corners())
        glVertex3f(c.x, c.y, c.z);
    glEnd();
    // The current colour outlives the draw call and would tint whatever is drawn next.
    glColor4f(1, 1, 1, 1);
}

void SquareFigure::screenBounds(Vector &lo, Vector &hi, const Matrix &view)
{
    // The bounds start inside out, so the first corner replaces both.
    lo = Vector(1e9f, 1e9f, 0);
    hi = Vector(-1e9f, -1e9f, 0);
    for (const Vector &c : corners()) {
        const Quat p = view.transform4(Quat(c.x, c.y, c.z, 1));
        lo = Vector(std::min(lo.x, p.x / p.w), std::min(lo.y, p.y / p.w), 0);
        hi = Vector(std::max(hi.x, p.x / p.w), std::max(hi.y, p.y / p.w), 0);
    }
}

std::vector<Vector> SquareFigure::corners()
{
    return {Vector(5.75f, -6.25f, 0), Vector(7.25f, -6.25f, 0), Vector(7.25f, -4.75f, 0), Vector(5.75f, -4.75f, 0)};
}
