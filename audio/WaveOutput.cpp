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
    , m_published(0)
{
}

WaveOutput::~WaveOutput() = default;

uint32_t WaveOutput::position() const
{
    return m_played.load(std::memory_order_acquire);
}

void WaveOutput::published()
{
    m_published.fetch_add(1, std::memory_order_release);
}

void WaveOutput::attach(const int16_t *ring, int ringFrames)
{
    m_ring = ring;
    m_ringFrames = ringFrames;
    m_played.store(0, std::memory_order_release);
}

void WaveOutput::pull(uint8_t *out, int bytes)
{
    const int frames = bytes / BytesPerFrame;
    if (!m_ring || m_ringFrames <= 0) {
        std::memset(out, 0, bytes);
        return;
    }
    // Pairs with published(): the blocks written before it are complete here.
    m_published.load(std::memory_order_acquire);
    // Only this thread advances the count, so the relaxed read sees its own stores.
    const uint32_t played = m_played.load(std::memory_order_relaxed);
    int at = int(played % uint32_t(m_ringFrames));
    int left = frames;
    uint8_t *dst = out;
    while (left > 0) {
        const int n = std::min(left, m_ringFrames - at);
        std::memcpy(dst, m_ring + 2 * at, size_t(n) * BytesPerFrame);
        dst += n * BytesPerFrame;
        left -= n;
        at = 0;
    }
    std::memset(dst, 0, bytes - frames * BytesPerFrame);
    m_played.store(played + uint32_t(frames), std::memory_order_release);
}

void WaveOutput::setPosition(uint32_t frames)
{
    m_played.store(frames, std::memory_order_release);
}
