#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// A 16-bit stereo PCM output that plays one buffer, the ring, in an endless
// loop and counts the frames it has played. The count is 32 bits and wraps,
// as a hardware sample counter does.
class WaveOutput
{
public:
    WaveOutput();
    virtual ~WaveOutput();

    WaveOutput(const WaveOutput &) = delete;
    WaveOutput &operator=(const WaveOutput &) = delete;

    // Opens the output at rate frames per second, fetching framesPerCall frames
    // at a time from the ring of ringFrames frames; false when it is not there.
    virtual bool open(int rate, int framesPerCall, int16_t *ring, int ringFrames) = 0;
    // Starts the loop from the ring's first frame.
    virtual void start() = 0;
    // Stops playing and closes the output; the ring is no longer read after it.
    virtual void close() = 0;

    // Frames played since start.
    uint32_t position() const;
    // Copies count frames into the ring from frame at on, under the lock the pulls
    // read under: a writer that fell a ring behind cannot tear the block being played.
    void write(int at, const int16_t *frames, int count);
    // Returns once the frame count is no longer seen, after wake() or after timeout.
    void waitPast(uint32_t seen, std::chrono::milliseconds timeout);
    // Ends the waits until the next open.
    void wake();

protected:
    void attach(int16_t *ring, int ringFrames);
    // Copies the frames due next from the ring to out, then counts them played.
    void pull(uint8_t *out, int bytes);
    void setPosition(uint32_t frames);

private:
    // Guards the ring's words between the writer and the pulls, and the wake flag.
    std::mutex m_mutex;
    std::condition_variable m_moved;
    int16_t *m_ring;
    int m_ringFrames;
    std::atomic<uint32_t> m_played;
    bool m_woken;
};
