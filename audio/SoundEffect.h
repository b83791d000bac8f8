#pragma once

#include "engine/core/Array.h"
#include "engine/core/String.h"

class AudioSample;
class Stream;

// One effect loaded whole from a WAV file: a mono sample per channel of the
// file, the first being the left one of a stereo file.
class SoundEffect
{
public:
    SoundEffect();
    ~SoundEffect();

    SoundEffect(const SoundEffect &) = delete;
    SoundEffect &operator=(const SoundEffect &) = delete;

    // False, with the effect unchanged, for anything but 16-bit mono or stereo
    // PCM behind the canonical header at a positive rate.
    bool loadWav(Stream *stream);

    AudioSample *sample(int i) const;
    int sampleCount() const;
    String fileName() const;

    // Left and right weight (0 to 255) of sample i of a file with channels channels.
    static int leftWeight(int channels, int i);
    static int rightWeight(int channels, int i);

private:
    // Little-endian frames, value c of each frame to sample c.
    static void readFrames(Stream *stream, Array<AudioSample *> &samples, int frames);
    void dropSamples();

    Array<AudioSample *> m_samples;
    String m_fileName;
};
