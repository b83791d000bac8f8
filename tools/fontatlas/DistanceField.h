#ifndef FUSELING_TOOLS_FONTATLAS_DISTANCEFIELD_H
#define FUSELING_TOOLS_FONTATLAS_DISTANCEFIELD_H

#include <vector>

// Signed distance field of a black-and-white mask drawn at factor times the
// field's resolution: exact Euclidean distances at the fine resolution, boxed
// down by factor. A texel is 0.5 + d / (2 x range), clamped to [0, 1], with d
// the signed distance in field pixels, positive inside.
class DistanceField
{
public:
    // inside holds fineWidth x fineHeight flags, row by row; both sizes are
    // multiples of factor. The result is one byte per field texel.
    // The work buffers are kept from one call to the next.
    std::vector<unsigned char> build(const std::vector<unsigned char> &inside, int fineWidth, int fineHeight,
                                     int factor, double range);

private:
    // Squared distance of every pixel to the nearest pixel whose flag equals target.
    void squaredDistances(const std::vector<unsigned char> &inside, int width, int height,
                          unsigned char target, std::vector<double> *grid);
    void transformLine(int n, double *d);

    std::vector<double> m_toInside;
    std::vector<double> m_toOutside;
    std::vector<double> m_line;
    std::vector<double> m_samples;
    std::vector<double> m_bounds;
    std::vector<int> m_hull;
};

#endif
