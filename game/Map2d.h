#pragma once

#include <vector>

// A grid of borrowed pointers by cell, row-major. Reads and writes outside the
// grid do nothing; a read there gives null.
template <class T>
class Map2d
{
public:
    virtual ~Map2d() = default;

    // Drops the old cells; a size of 0 or less in either direction leaves 0 x 0.
    void resize(int width, int height)
    {
        if (width <= 0 || height <= 0)
            width = height = 0;
        m_width = width;
        m_height = height;
        m_cells.assign(std::size_t(width) * std::size_t(height), nullptr);
    }

    T *at(int x, int y) const { return contains(x, y) ? m_cells[std::size_t(y * m_width + x)] : nullptr; }
    void set(int x, int y, T *item)
    {
        if (contains(x, y))
            m_cells[std::size_t(y * m_width + x)] = item;
    }
    void clear() { m_cells.assign(m_cells.size(), nullptr); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    std::vector<T *> m_cells;
    int m_width = 0;
    int m_height = 0;
};
