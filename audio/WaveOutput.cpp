/*
 * Shares one ring between a writer and the playing side. attach() sets the ring and resets the
 * count, pull() copies out the due frames and advances the count, and waitPast() lets the writer
 * sleep until it moves. The mutex guards the ring, while the atomic count lets position() do
 * without it.
 */
#include "audio/WaveOutput.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int BytesPerFrame = 4;
}

WaveOutput::WaveOutput()
    : m_ring(nullptr)
    , m_ringFrames(0)
    , m_played(0)
    , m_woken(false)
{
}

WaveOutput::~WaveOutput() = default;

uint32_t WaveOutput::position() const
{
    return m_played.load(std::memory_order_acquire);
}

void WaveOutput::write(int at, const int16_t *frames, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A frame is two values, hence 2 * at. The copy does not wrap, so at + count must stay within
    // the ring.
    std::memcpy(m_ring + 2 * at, frames, size_t(count) * BytesPerFrame);
}

void WaveOutput::waitPast(uint32_t seen, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Tests for a change, not for a greater count, because the count wraps to 0.
    m_moved.wait_for(lock, timeout, [&] { return m_woken || m_played.load(std::memory_order_relaxed) != seen; });
}

void WaveOutput::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_moved.notify_all();
}

void WaveOutput::attach(int16_t *ring, int ringFrames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ring = ring;
    m_ringFrames = ringFrames;
    m_woken = false;
    m_played.store(0, std::memory_order_release);
}

void WaveOutput::pull(uint8_t *out, int bytes)
{
    const int frames = bytes / BytesPerFrame;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Without a ring the output gets silence and the count stands still.
    if (!m_ring || m_ringFrames <= 0) {
        std::memset(out, 0, bytes);
        return;
    }
    // Only this thread advances the count, so the relaxed read sees its own stores.
    const uint32_t played = m_played.load(std::memory_order_relaxed);
    int at = int(played % uint32_t(m_ringFrames));
    int left = frames;
    uint8_t *dst = out;
    while (left > 0) {
        // With 1000 frames played from a ring of 1024, a pull of 64 copies 24 up to the end and 40
        // from the start.
        const int n = std::min(left, m_ringFrames - at);
        std::memcpy(dst, m_ring + 2 * at, size_t(n) * BytesPerFrame);
        dst += n * BytesPerFrame;
        left -= n;
        at = 0;
    }
    std::memset(dst, 0, bytes - frames * BytesPerFrame);
    m_played.store(played + uint32_t(frames), std::memory_order_release);
    lock.unlock();
    m_moved.notify_all();
}

void WaveOutput::setPosition(uint32_t frames)
{
    {
        // Under the lock, so that a waiter between its test and its sleep cannot miss it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_played.store(frames, std::memory_order_release);
    }
    m_moved.notify_all();
}
