#pragma once

#include "engine/core/Array.h"
#include "engine/core/Stream.h"
#include "engine/core/Streamable.h"

// An array that reads and writes itself: an int count, then each element in
// its own encoding. Elements provide read(Stream*) and write(Stream*) const.
template <class T>
class List : public Array<T>, public Streamable
{
public:
    List() = default;
    explicit List(int capacity)
        : Array<T>(capacity)
    {
    }
    List(const List &other) = default;
    List &operator=(const List &other)
    {
        Array<T>::operator=(other);
        return *this;
    }

    void read(Stream *stream) override;
    void write(Stream *stream) const override;
};

template <class T>
void List<T>::read(Stream *stream)
{
    this->detach();
    const int count = stream->readCount();
    // A count the data cannot hold leaves the list empty, like a count of 0.
    if (count <= 0) {
        this->reset(0);
        return;
    }
    if (this->m_capacity < count)
        this->reset(count);
    for (int i = 0; i < count; ++i)
        this->m_items[i].read(stream);
    this->m_count = count;
}

template <class T>
void List<T>::write(Stream *stream) const
{
    stream->writeInt(this->m_count);
    for (int i = 0; i < this->m_count; ++i)
        this->m_items[i].write(stream);
}
