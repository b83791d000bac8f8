#pragma once

// One running ribbon: its shader clock and the cell centre it circles.
struct Ribbon
{
    float time;
    float fieldPosition[4];
};
