#pragma once

// One announced detonation: the bomb's cell and the flame's reach in cells.
struct Detonation
{
    int x;
    int y;
    int left;
    int right;
    // Towards row - 1.
    int up;
    int down;
    float startTime;
};
