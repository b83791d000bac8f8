/*
 * Reads a 16-bit WAV stream and splits its interleaved frames into one sample per channel. loadWav
 * checks the header, builds the new samples beside the old ones and swaps them in at the end, so a
 * refusal changes nothing. The effect owns its samples and deletes them in dropSamples.
 */
#include "audio/SoundEffect.h"

#include "audio/AudioSample.h"
#include "audio/WavHeader.h"

#include "engine/core/Stream.h"

#include <QtGlobal>

#include <algorithm>

SoundEffect::SoundEffect() = default;

SoundEffect::~SoundEffect()
{
    dropSamples();
}

bool SoundEffect::loadWav(Stream *stream)
{
    WavHeader header;
    if (!header.read(stream))
        return false;
    const int channels = header.channels;
    if ((channels != 1 && channels != 2) || header.bitsPerSample != 16)
        return false;
    // A rate of 0 would give a channel that never moves and so never ends.
    if (header.sampleRate <= 0)
        return false;

    const int bytesPerFrame = 2 * channels;
    // A header may claim more than the file holds; frames that are not there are not made.
    const uint32_t available = uint32_t(std::max(0, stream->remaining()));
    // Whole frames only: a header claiming 1000 bytes with 402 left in a stereo file gives 402 / 4
    // = 100 frames. Zero frames still load.
    const int frames = int(std::min(header.dataSize, available) / uint32_t(bytesPerFrame));

    Array<AudioSample *> samples;
    for (int c = 0; c < channels; ++c)
        samples.append(new AudioSample(frames, header.sampleRate));
    readFrames(stream, samples, frames);
    if (frames > 0) {
        // Repeats the last value one place past the end, so the sample's data needs room for
        // frames + 1 values.
        for (int c = 0; c < channels; ++c)
            samples[c]->data[frames] = samples[c]->data[frames - 1];
    }

    dropSamples();
    m_samples = samples;
    m_fileName = stream->name();
    return true;
}

void SoundEffect::readFrames(Stream *stream, Array<AudioSample *> &samples, int frames)
{
    // Read in pieces: one call per value would dominate loading the effects.
    constexpr int PieceFrames = 1024;
    const int channels = samples.count();
    unsigned char bytes[PieceFrames * 2 * 2];
    for (int done = 0; done < frames;) {
        // 2500 frames are read as 1024, 1024 and 452. The buffer is sized for two channels, the
        // most loadWav lets through.
        const int n = std::min(PieceFrames, frames - done);
        stream->read(bytes, n * 2 * channels);
        for (int f = 0; f < n; ++f) {
            for (int c = 0; c < channels; ++c) {
                const unsigned char *value = bytes + 2 * (f * channels + c);
                // Put together from bytes, so the result does not depend on the machine's byte
                // order: FE FF becomes 0xFFFE, which is -2.
                samples[c]->data[done + f] = int16_t(uint16_t(value[0] | value[1] << 8));
            }
        }
        done += n;
    }
}

AudioSample *SoundEffect::sample(int i) const
{
    return i >= 0 && i < m_samples.count() ? m_samples[i] : nullptr;
}

int SoundEffect::sampleCount() const
{
    return m_samples.count();
}

String SoundEffect::fileName() const
{
    return m_fileName;
}

int SoundEffect::leftWeight(int channels, int i)
{
    // A mono sample goes to both sides in full; of a stereo pair, sample 0 sounds only left and
    // sample 1 only right.
    return channels == 1 || i == 0 ? 255 : 0;
}

int SoundEffect::rightWeight(int channels, int i)
{
    return channels == 1 || i == 1 ? 255 : 0;
}

void SoundEffect::dropSamples()
{
    for (int i = 0; i < m_samples.count(); ++i)
        delete m_samples[i];
    m_samples.clear();
}
