/*
 * Counts the holders of a shared payload. The last release() deletes the counter.
 */
#include "engine/core/Referenced.h"

Referenced::Referenced()
    : m_counter(new std::atomic<int>(1))
{
}

Referenced::Referenced(const Referenced &other)
    : m_counter(other.m_counter)
{
    m_counter->fetch_add(1);
}

Referenced::~Referenced()
{
    // Does nothing if a derived destructor has already called release(), because the counter is
    // null by then.
    release();
}

void Referenced::ref()
{
    m_counter->fetch_add(1);
}

int Referenced::refCount() const
{
    return m_counter ? m_counter->load() : 0;
}

// True means this holder left a group and now needs a payload of its own.
bool Referenced::detach()
{
    if (m_counter->load() < 2)
        return false;
    if (m_counter->fetch_sub(1) == 1) {
        // The others let go meanwhile: this holder is alone after all.
        m_counter->store(1);
        return false;
    }
    m_counter = new std::atomic<int>(1);
    return true;
}

bool Referenced::release()
{
    if (!m_counter)
        return false;
    const bool last = m_counter->fetch_sub(1) == 1;
    if (last)
        delete m_counter;
    m_counter = nullptr;
    return last;
}

// Call release() first: the old counter pointer is simply overwritten.
void Referenced::share(const Referenced &other)
{
    m_counter = other.m_counter;
    m_counter->fetch_add(1);
}

void Referenced::adopt()
{
    m_counter = new std::atomic<int>(1);
}
