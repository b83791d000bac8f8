/*
 * Assigns one vertex array to another by deep copy, filling the new buffer before the target drops
 * its own items.
 */
#include "engine/core/Vertex.h"

template <>
Array<Vertex> &Array<Vertex>::operator=(const Array<Vertex> &other)
{
    if (&other == this)
        return *this;
    const int n = other.m_count;
    Vertex *items = n > 0 ? new Vertex[n] : nullptr;
    for (int i = 0; i < n; ++i)
        items[i] = other.m_items[i];
    dropItems();
    adopt();
    m_items = items;
    m_capacity = n;
    m_count = n;
    return *this;
}
