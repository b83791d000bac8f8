#pragma once

// An edge record of five ints, carried with a geometry's copies; nothing fills it.
struct Edge
{
    int values[5] = {0, 0, 0, 0, 0};
};
