#pragma once

// What the screen quads share: depth off around the draw and the one quad
// with corners (-1, -1, -1) to (1, 1, -1).
class ScreenQuad
{
public:
    static void beginOverlay();
    static void endOverlay();
    // Texture coordinates (0, 0) to (1, 1) at the corners when asked for.
    static void draw(int texture, bool withTexCoords);
};
