#pragma once

#include "engine/core/String.h"

// A post-processing step that draws a texture through a GLSL program of its
// own, found along the search directories. Made and used with the GL context
// current, GUI thread only.
class Filter
{
public:
    explicit Filter(const char *name);
    virtual ~Filter();

    Filter(const Filter &) = delete;
    Filter &operator=(const Filter &) = delete;

    // Loads the program and looks up its uniforms.
    virtual bool initialize() = 0;
    // uMax and vMax are the texture coordinates of the picture's far corner.
    virtual void apply(unsigned texture, float uMax, float vMax) = 0;

    const String &name() const { return m_name; }

protected:
    // One quad from (x0, y0) to (x1, y1) at depth z, texture coordinates
    // (0, 0) to (uMax, vMax), counter-clockwise.
    static void drawQuad(float x0, float y0, float x1, float y1, float uMax, float vMax, float z = 0.0f);
    // Binds a 2D texture on the active unit with the given magnification.
    static void bindTexture(unsigned texture, bool linear);

private:
    String m_name;
};
