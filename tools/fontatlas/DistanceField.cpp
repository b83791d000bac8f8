/*
 * Turns a fine mask into a signed distance field in two stages. squaredDistances runs twice, once
 * towards inside pixels and once towards outside ones, using transformLine on columns and then on
 * rows. build combines both grids into signed distances, averages them over blocks and maps them
 * to bytes. The line buffers are shared between passes, so one object handles one call at a time.
 */
#include "tools/fontatlas/DistanceField.h"

#include <algorithm>
#include <cmath>

namespace {
// Stands for infinity but stays finite, so that subtracting two such samples gives 0 and not NaN.
constexpr double Far = 1e20;

// Where the parabolas rooted at p and q (q > p) meet.
double intersection(const double *f, int p, int q)
{
    // With f = 0 at p = 0 and f = 1 at q = 2 this gives 5 / 4 = 1.25, where both parabolas are
    // 1.5625 high.
    return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
}
}

std::vector<unsigned char> DistanceField::build(const std::vector<unsigned char> &inside, int fineWidth,
                                                int fineHeight, int factor, double range)
{
    squaredDistances(inside, fineWidth, fineHeight, 1, &m_toInside);
    squaredDistances(inside, fineWidth, fineHeight, 0, &m_toOutside);
    const int width = fineWidth / factor;
    const int height = fineHeight / factor;
    std::vector<unsigned char> field(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0.0;
            for (int fy = y * factor; fy < (y + 1) * factor; ++fy) {
                for (int fx = x * factor; fx < (x + 1) * factor; ++fx) {
                    const size_t i = size_t(fy) * fineWidth + fx;
                    // Pixel centres lie half a pixel from the edge between them.
                    sum += inside[i] ? std::sqrt(m_toOutside[i]) - 0.5 : 0.5 - std::sqrt(m_toInside[i]);
                }
            }
            // The first division averages the block, the second converts fine pixels to field
            // pixels. A distance of 0 becomes texel 0.5 and byte 128.
            const double distance = sum / (factor * factor) / factor;
            const double texel = std::clamp(0.5 + distance / (2.0 * range), 0.0, 1.0);
            field[size_t(y) * width + x] = (unsigned char)std::lround(texel * 255.0);
        }
    }
    return field;
}

void DistanceField::squaredDistances(const std::vector<unsigned char> &inside, int width, int height,
                                     unsigned char target, std::vector<double> *grid)
{
    const int longest = std::max(width, height);
    grid->resize(size_t(width) * height);
    for (size_t i = 0; i < grid->size(); ++i)
        (*grid)[i] = inside[i] == target ? 0.0 : Far;
    // Sized for the longer side because columns and rows share them; n parabolas have n + 1
    // bounds.
    m_line.resize(longest);
    m_bounds.resize(longest + 1);
    m_hull.resize(longest);
    // Squared distances split by axis: the columns give the vertical part, and the row pass adds
    // the horizontal part to it.
    for (int x = 0; x < width; ++x) {
        double *column = grid->data() + x;
        for (int y = 0; y < height; ++y)
            m_line[y] = column[size_t(y) * width];
        transformLine(height, m_line.data());
        for (int y = 0; y < height; ++y)
            column[size_t(y) * width] = m_line[y];
    }
    for (int y = 0; y < height; ++y) {
        double *cells = grid->data() + size_t(y) * width;
        std::copy(cells, cells + width, m_line.begin());
        transformLine(width, m_line.data());
        std::copy(m_line.begin(), m_line.begin() + width, cells);
    }
}

// The lower envelope of parabolas rooted at each sample (Felzenszwalb and
// Huttenlocher), exact for squared Euclidean distances.
// d holds the samples on entry and their transform on return.
void DistanceField::transformLine(int n, double *d)
{
    // d is overwritten below while the samples are still being read, hence the copy.
    m_samples.assign(d, d + n);
    const double *f = m_samples.data();
    int *hull = m_hull.data();
    double *bounds = m_bounds.data();
    int k = 0;
    hull[0] = 0;
    bounds[0] = -Far;
    bounds[1] = Far;
    for (int q = 1; q < n; ++q) {
        // bounds[0] is below every intersection, so k never drops below 0.
        double s = intersection(f, hull[k], q);
        // The new parabola overtakes the last one before that one's stretch begins, so the last
        // one is dropped.
        while (s <= bounds[k]) {
            --k;
            s = intersection(f, hull[k], q);
        }
        ++k;
        hull[k] = q;
        bounds[k] = s;
        bounds[k + 1] = Far;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // Parabola k is lowest between bounds[k] and bounds[k + 1]. k only moves forwards, and the
        // final bound of Far ends the search.
        while (bounds[k + 1] < q)
            ++k;
        const double offset = q - hull[k];
        d[q] = offset * offset + f[hull[k]];
    }
}
