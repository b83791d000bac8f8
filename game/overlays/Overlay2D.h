#pragma once

// The drawing state of a 2D overlay: an orthographic projection of width x
// height with y down, identity model-view, blending on (function unchanged), no depth, fixed
// function; end() returns to the 3D defaults.
class Overlay2D
{
public:
    static void begin(float width, float height);
    static void end();
};
