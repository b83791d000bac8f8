#pragma once

#include <QString>

// One quad of a lens flare: its size, where the shader puts it (z, w), its
// flicker (g), its atlas cells, tint and turn. Ghost lists hold one per line.
class LensFlareGhost
{
public:
    // A ghost list line holds at least this many fields; the rest are optional.
    static constexpr int RequiredFields = 8;

    LensFlareGhost();

    // Reads a line of ";"-separated fields: z; g; atlas column; atlas row; size;
    // tint red, green, blue (hex); then optionally cells wide, cells high,
    // rotation, w. False, leaving the ghost alone, when the line is too short or
    // a required field does not convert.
    static bool parse(const QString &line, LensFlareGhost *ghost);

    float size;
    float z;
    float g;
    int atlasRow;
    int atlasColumn;
    float red;
    float green;
    float blue;
    int cellsWide;
    int cellsHigh;
    float rotation;
    float w;
};
