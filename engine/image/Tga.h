#pragma once

// Reads name + ".tga" through the file search list into a large block (see
// freeLarge) of width x height words 0xAARRGGBB, top row first. Returns 32 on
// success; on any failure the block is the 1 x 1 opaque white stand-in and the
// result is 0.
int loadTga(const char *name, unsigned **pixels, int *width, int *height);
