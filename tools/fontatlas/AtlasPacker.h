#ifndef FUSELING_TOOLS_FONTATLAS_ATLASPACKER_H
#define FUSELING_TOOLS_FONTATLAS_ATLASPACKER_H

#include <QList>
#include <QRect>

// Places rectangles in an atlas around those already taken, keeping a gap
// between any two and to the atlas's top and left edges.
class AtlasPacker
{
public:
    AtlasPacker(int width, int height, int gap);

    // False when the cell leaves the atlas or touches one taken before.
    bool reserve(const QRect &cell);
    // The first free place in reading order; false when none is left.
    bool place(int width, int height, QRect *cell);

private:
    const QRect *blocker(const QRect &cell) const;

    QRect m_bounds;
    int m_gap;
    QList<QRect> m_taken;
};

#endif
