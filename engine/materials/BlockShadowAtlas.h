#pragma once

#include "engine/core/Vector.h"

class Image;
class PSD;

// The 4 x 4 cells of block shadows for every combination of the four
// neighbour layers of "block-shadow.psd", each cell the document's canvas plus
// a border, in a 1024 x 2048 image. Cell (i, j) holds combination i + 4j: bit 0
// "back 3", bit 1 "left 3", bit 2 "right 3", bit 3 "front 3".
class BlockShadowAtlas
{
public:
    static constexpr int Width = 1024;
    static constexpr int Height = 2048;
    static constexpr int Border = 4;
    // The canvas the shaders' cell arithmetic assumes.
    static constexpr int CanvasWidth = 252;
    static constexpr int CanvasHeight = 508;
    // The process has one atlas, so every material of a level can draw from one texture of it.
    static constexpr const char *ShareName = "block shadow atlas";

    // The cell a block's neighbour flags select: x = 2 bit 3 + bit 1,
    // y = 2 bit 7 + bit 5.
    static Vector uvOffset(int neighbourFlags);
    // A copy sharing the pixels of the process's one atlas; a missing layer adds
    // nothing, a missing "none" is white.
    static Image *build();
    // One cell: "none" with the layers of the combination's bits.
    static Image *cell(const PSD &document, int combination);
    static Image *build(const PSD &document);

    // The document, loaded on first use and kept for the process.
    static const PSD &document();
};
