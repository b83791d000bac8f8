/*
 * Finds free cells by scanning against a plain list of taken ones. Cells with a set position must
 * be reserved before the first place call, which avoids only what is listed.
 */
#include "tools/fontatlas/AtlasPacker.h"

AtlasPacker::AtlasPacker(int width, int height, int gap)
    : m_bounds(0, 0, width, height)
    , m_gap(gap)
{
}

bool AtlasPacker::reserve(const QRect &cell)
{
    if (!m_bounds.contains(cell) || blocker(cell))
        return false;
    m_taken.append(cell);
    return true;
}

bool AtlasPacker::place(int width, int height, QRect *cell)
{
    for (int y = m_gap; y + height + m_gap <= m_bounds.height(); ++y) {
        int x = m_gap;
        while (x + width + m_gap <= m_bounds.width()) {
            const QRect candidate(x, y, width, height);
            const QRect *taken = blocker(candidate);
            if (!taken) {
                *cell = candidate;
                m_taken.append(candidate);
                return true;
            }
            // Jumps past the blocker: with gap 2, one at x 10 and 20 wide moves the search to 32.
            x = taken->x() + taken->width() + m_gap;
        }
    }
    return false;
}

const QRect *AtlasPacker::blocker(const QRect &cell) const
{
    // Growing one side alone keeps the full gap between the two.
    const QRect grown = cell.adjusted(-m_gap, -m_gap, m_gap, m_gap);
    for (const QRect &taken : m_taken) {
        if (grown.intersects(taken))
            return &taken;
    }
    return nullptr;
}
