/*
 * Adds the channels into an interleaved stereo float block, on top of what it already holds. The
 * block is cut into chunks that end where a channel reaches a loop boundary or finishes a volume
 * ramp, so direction and gain slope stay constant within a chunk. Before each chunk the position
 * is wrapped, the distance to the boundary measured and the ramp updated, in that order. Positions
 * are 32.32 fixed point, with the frame in the upper half. The mixer owns its channels and holds
 * its recursive lock for a whole block.
 */
#include "audio/AudioMixer.h"

#include "audio/AudioSample.h"
#include "audio/MixerChannel.h"
#include "audio/SoundDeviceInterface.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {
constexpr int DefaultRate = 44100;
constexpr int64_t FrameOne = int64_t(1) << 32;
constexpr int64_t FractionMask = FrameOne - 1;

// Joins a frame and a fraction: frame 3 with fraction 2^31 is 3.5. The shift is unsigned so that a
// negative frame keeps its bit pattern.
int64_t framePosition(int64_t frame, int64_t fraction)
{
    return int64_t(uint64_t(frame) << 32) | (fraction & FractionMask);
}
}

AudioMixer *AudioMixer::instance()
{
    // Without this mutex, two threads making the first call could both find no mixer and create
    // one each.
    static std::mutex creation;
    std::lock_guard<std::mutex> guard(creation);
    if (AudioMixer *mixer = registered())
        return mixer;
    const SoundDeviceInterface *device = SoundDeviceInterface::instance();
    const int rate = device && device->rate() > 0 ? device->rate() : DefaultRate;
    return new AudioMixer(rate);
}

// The ramp lasts about 2.9 ms at usual rates: 128 frames at 44100, 139 at 48000. It is at least
// one frame, so the division for the ramp step is always defined.
AudioMixer::AudioMixer(int rate)
    : m_rate(rate)
    , m_rampLength(std::max(1, rate * 128 / 44100))
    , m_rampStep(1.0f / float(m_rampLength))
{
}

AudioMixer::~AudioMixer()
{
    for (int i = 0; i < m_channels.count(); ++i)
        delete m_channels[i];
}

int AudioMixer::rate() const
{
    return m_rate;
}

int AudioMixer::rampLength() const
{
    return m_rampLength;
}

std::recursive_mutex &AudioMixer::lock()
{
    return m_lock;
}

MixerChannel *AudioMixer::createChannel()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    MixerChannel *channel = new MixerChannel;
    m_channels.append(channel);
    return channel;
}

// The channel leaves the list and is deleted under one lock, so mix() cannot meet it half removed.
// An unknown pointer gives false and nothing is deleted.
bool AudioMixer::removeChannel(MixerChannel *channel)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_channels.removeAll(channel))
        return false;
    delete channel;
    return true;
}

// The count may be stale once this returns. To walk the channels, hold lock() around the whole
// loop; it is recursive, so the calls inside may take it again.
int AudioMixer::channelCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_channels.count();
}

MixerChannel *AudioMixer::channel(int index)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return index >= 0 && index < m_channels.count() ? m_channels[index] : nullptr;
}

void AudioMixer::mix(float *buffer, int frames)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (int i = 0; i < m_channels.count(); ++i) {
        MixerChannel &channel = *m_channels[i];
        if (!channel.paused && channel.sample)
            mixChannel(channel, buffer, frames);
    }
}

// Here frames counts stereo pairs, so twice as many values are converted. Sums beyond the 16-bit
// range are clamped, not wrapped: 40000 becomes 32767.
void AudioMixer::toInt16(int16_t *out, const float *in, int frames)
{
    if (frames <= 0 || !out || !in)
        return;
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = int16_t(std::min(32767.0f, std::max(-32768.0f, in[i])));
}

void AudioMixer::mixChannel(MixerChannel &channel, float *buffer, int frames)
{
    const AudioSample &sample = *channel.sample;
    int64_t position = channel.position;
    float *out = buffer;
    while (frames > 0) {
        wrap(channel, position);
        int chunk = std::min(frames, framesToBoundary(channel, position));
        startRamp(channel);
        const bool ramping = channel.rampFrames != 0;
        if (ramping)
            chunk = std::min(chunk, channel.rampFrames);
        if (!ramping && channel.currentLeft == 0 && channel.currentRight == 0) {
            advanceSilent(channel, position, chunk);
            break;
        }

        const int end = sample.loopStart + sample.loopLength;
        // The channel's step is kept as a magnitude, and only the direction gives it a sign.
        const int64_t step = channel.direction == MixerChannel::Backward ? -channel.step : channel.step;
        // Current volumes are 256 times the volume, and 65280 is 255 * 256, so volume 255 gives
        // gain 1.
        float leftGain = float(channel.currentLeft) / 65280.0f;
        float rightGain = float(channel.currentRight) / 65280.0f;
        for (int f = 0; f < chunk; ++f) {
            const int i = int(position >> 32);
            // As unsigned, a negative index becomes huge, so one comparison rejects both ends.
            if (uint32_t(i) < uint32_t(end)) {
                const float t = float((position >> 16) & 0xffff) / 65536.0f;
                // Interpolates between this frame and the next. On the last frame, i + 1 reads the
                // guard value behind the data.
                const float s = float(sample.data[i]) + t * float(sample.data[i + 1] - sample.data[i]);
                out[0] += s * leftGain;
                out[1] += s * rightGain;
            } else {
                std::printf("index out of range: %d / %d \n", i, end);
            }
            out += 2;
            position += step;
            leftGain += channel.leftIncrement;
            rightGain += channel.rightIncrement;
        }

        if (ramping) {
            channel.currentLeft = int(leftGain * 65280.0f);
            channel.currentRight = int(rightGain * 65280.0f);
            channel.rampFrames -= chunk;
            // Ends exactly on the target. A rounding remainder such as 25599 instead of 25600
            // would read as volume 99, not 100, and start another ramp.
            if (channel.rampFrames == 0) {
                channel.leftIncrement = 0.0f;
                channel.rightIncrement = 0.0f;
                channel.currentLeft = channel.leftVolume * 256;
                channel.currentRight = channel.rightVolume * 256;
            }
        }
        frames -= chunk;
    }
    channel.position = position;
}

void AudioMixer::wrap(MixerChannel &channel, int64_t &position)
{
    const AudioSample &sample = *channel.sample;
    const int64_t start = sample.loopStart;
    const int64_t end = start + sample.loopLength;
    int64_t i = position >> 32;
    int64_t fraction = position & FractionMask;

    // Keeps the overshoot, so the loop stays in time: with start 100 and length 50, frame 153
    // becomes 103. The length test prevents a modulo by zero.
    if (sample.loopMode == AudioSample::Loop && i >= end && sample.loopLength > 0) {
        i = start + (i - start) % sample.loopLength;
        position = framePosition(i, fraction);
        return;
    }
    if (sample.loopMode == AudioSample::PingPong) {
        // Repeats because a large step over a short loop can pass both ends at once. With a loop
        // from 100 to 150, 152.25 going forward is mirrored to 147.75 going backward: the frame
        // becomes 147 and the fraction is inverted.
        for (bool reflected = true; reflected;) {
            reflected = false;
            if (channel.direction != MixerChannel::Backward && i >= end) {
                i = 2 * end - i - 1;
                channel.direction = MixerChannel::Backward;
                reflected = true;
            } else if (channel.direction == MixerChannel::Backward && i < start) {
                i = 2 * start - i - 1;
                channel.direction = MixerChannel::Forward;
                reflected = true;
            }
            if (reflected)
                fraction = ~fraction & FractionMask;
        }
        position = framePosition(i, fraction);
    }
    // A sample that has run out is held on its last frame with step 0 until setRate() gives it a
    // new step.
    if (sample.loopMode != AudioSample::Loop && i >= end) {
        position = framePosition(end - 1, 0);
        channel.step = 0;
    }
}

// Returns how many output frames fit before the position reaches the boundary, rounded up. With 10
// frames left and a step of 1.5 the quotient is 6.67, so the result is 7, and the next wrap()
// handles the overshoot.
int AudioMixer::framesToBoundary(const MixerChannel &channel, int64_t position) const
{
    if (channel.step == 0)
        return m_rampLength;
    const AudioSample &sample = *channel.sample;
    const int64_t end = int64_t(sample.loopStart) + sample.loopLength;
    const int64_t distance = channel.direction == MixerChannel::Backward
        ? position - int64_t(uint64_t(sample.loopStart) << 32)
        : int64_t(uint64_t(end) << 32) - position;
    // A backward channel exactly on the loop start has distance 0 but must still play that frame.
    // Returning at least 1 also keeps the caller's loop moving.
    if (distance <= 0)
        return 1;
    // distance x 2^32 does not fit 64 bits once the position is a frame away.
    const unsigned __int128 q = (static_cast<unsigned __int128>(distance) << 32) / uint64_t(channel.step);
    unsigned __int128 n = q >> 32;
    if (uint32_t(q) != 0)
        ++n;
    return n > unsigned(INT_MAX) ? INT_MAX : std::max(1, int(n));
}

// Sets the gain change per frame from the current level to the target: from 0 to 51 over 128
// frames it is 0.2 / 128. A running ramp is left alone while its targets stand; a new target
// starts a full ramp from the level reached so far.
void AudioMixer::startRamp(MixerChannel &channel)
{
    if (channel.rampFrames != 0 && channel.leftVolume == channel.seenLeftVolume
        && channel.rightVolume == channel.seenRightVolume)
        return;
    channel.seenLeftVolume = channel.leftVolume;
    channel.seenRightVolume = channel.rightVolume;
    const int left = channel.currentLeft / 256;
    const int right = channel.currentRight / 256;
    channel.leftIncrement = float(channel.leftVolume - left) * (1.0f / 255.0f) * m_rampStep;
    channel.rightIncrement = float(channel.rightVolume - right) * (1.0f / 255.0f) * m_rampStep;
    const bool changes = channel.leftVolume != left || channel.rightVolume != right;
    channel.rampFrames = changes ? m_rampLength : 0;
}

// Moves the position without reading samples. The product needs 64 bits, and the result may lie
// past a boundary, which the next wrap() corrects.
void AudioMixer::advanceSilent(MixerChannel &channel, int64_t &position, int frames)
{
    const int64_t distance = int64_t(frames) * channel.step;
    position += channel.direction == MixerChannel::Backward ? -distance : distance;
}
