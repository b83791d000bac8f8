#pragma once

#include "engine/core/Referenced.h"

// A growable array whose copies share one buffer until one of them changes it.
// Writing through operator[] reaches every holder; a holder that wants its own
// elements calls detach() first (append, removeAll, clear and reset do so).
template <class T>
class Array : public Referenced
{
public:
    Array();
    explicit Array(int capacity);
    Array(const Array &other);
    ~Array() override;

    Array &operator=(const Array &other);

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    T &operator[](int index) { return m_items[index]; }
    const T &operator[](int index) const { return m_items[index]; }
    T *data() { return m_items; }
    const T *data() const { return m_items; }

    int append(const T &value);
    void clear();
    void reset(int n);
    bool removeAll(const T &value);
    // Removes, in one pass and keeping the order, every element the test holds for.
    template <class Test>
    int removeIf(Test test);
    // Gives this holder a buffer of its own (count + 10 places) when it shares one.
    bool detach();

protected:
    static constexpr int Growth = 10;

    void dropItems();
    void replaceBuffer(int capacity);

    T *m_items;
    int m_capacity;
    int m_count;
};

template <class T>
Array<T>::Array()
    : m_items(nullptr)
    , m_capacity(0)
    , m_count(0)
{
}

template <class T>
Array<T>::Array(int capacity)
    : m_items(capacity > 0 ? new T[capacity] : nullptr)
    , m_capacity(capacity > 0 ? capacity : 0)
    , m_count(0)
{
}

template <class T>
Array<T>::Array(const Array &other)
    : Referenced(other)
    , m_items(other.m_items)
    , m_capacity(other.m_capacity)
    , m_count(other.m_count)
{
}

template <class T>
Array<T>::~Array()
{
    dropItems();
}

template <class T>
Array<T> &Array<T>::operator=(const Array &other)
{
    if (&other == this)
        return *this;
    dropItems();
    share(other);
    m_items = other.m_items;
    m_capacity = other.m_capacity;
    m_count = other.m_count;
    return *this;
}

template <class T>
int Array<T>::append(const T &value)
{
    // value may be one of this array's elements, and growing frees the buffer.
    const T copy(value);
    detach();
    // Doubling keeps a long run of appends linear.
    if (m_count == m_capacity)
        replaceBuffer(m_capacity < Growth ? Growth : 2 * m_capacity);
    m_items[m_count] = copy;
    return m_count++;
}

template <class T>
void Array<T>::clear()
{
    if (Referenced::detach())
        m_items = m_capacity > 0 ? new T[m_capacity] : nullptr;
    m_count = 0;
}

template <class T>
void Array<T>::reset(int n)
{
    dropItems();
    adopt();
    m_items = n > 0 ? new T[n] : nullptr;
    m_capacity = n > 0 ? n : 0;
    m_count = 0;
}

template <class T>
bool Array<T>::removeAll(const T &value)
{
    // value may be one of this array's elements, which the loop overwrites.
    const T removed(value);
    detach();
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        if (!(m_items[i] == removed)) {
            if (kept != i)
                m_items[kept] = m_items[i];
            ++kept;
        }
    }
    const bool any = kept != m_count;
    m_count = kept;
    return any;
}

template <class T>
template <class Test>
int Array<T>::removeIf(Test test)
{
    detach();
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        if (test(m_items[i]))
            continue;
        if (kept != i)
            m_items[kept] = m_items[i];
        ++kept;
    }
    const int removed = m_count - kept;
    m_count = kept;
    return removed;
}

template <class T>
bool Array<T>::detach()
{
    if (refCount() < 2)
        return false;
    // Copy before leaving the group: once the counter is dropped the others may
    // free the old buffer at any moment.
    T *old = m_items;
    const int capacity = m_count + Growth;
    T *items = new T[capacity];
    for (int i = 0; i < m_count; ++i)
        items[i] = old[i];
    if (!Referenced::detach())
        delete[] old;
    m_items = items;
    m_capacity = capacity;
    return true;
}

template <class T>
void Array<T>::dropItems()
{
    if (release())
        delete[] m_items;
    m_items = nullptr;
    m_capacity = 0;
    m_count = 0;
}

template <class T>
void Array<T>::replaceBuffer(int capacity)
{
    T *items = new T[capacity];
    for (int i = 0; i < m_count; ++i)
        items[i] = m_items[i];
    delete[] m_items;
    m_items = items;
    m_capacity = capacity;
}
