/*
 * Computes each frame of a track directly from its time, with no state carried between frames, and
 * interleaves one or two sides.
 */
#include "tools/soundgen/MusicSynth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double NoteSeconds = 0.5;
// Semitone steps of the tune, one per note, repeated.
constexpr int Steps[] = {0, 4, 7, 12, 7, 4, 0, -5};
constexpr double Amplitude = 12000.0;
}

std::vector<int16_t> MusicSynth::render(int rate, int channels, double seconds, const Side &left, const Side &right)
{
    const int frames = int(seconds * rate);
    std::vector<int16_t> out(size_t(frames) * channels);
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / rate;
        // A short fade at both ends keeps the encoder from clicks.
        const double edge = std::min({1.0, t / 0.01, (seconds - t) / 0.01});
        // The value lies within -1 to 1, so samples stay within 12000 either way.
        out[size_t(f) * channels] = int16_t(std::lround(Amplitude * edge * value(left, t)));
        if (channels == 2)
            out[size_t(f) * channels + 1] = int16_t(std::lround(Amplitude * edge * value(right, t)));
    }
    return out;
}

double MusicSynth::value(const Side &side, double t)
{
    if (side.hz <= 0.0)
        return 0.0;
    if (!side.tune)
        return std::sin(2.0 * Pi * side.hz * t);
    const int note = int(t / NoteSeconds);
    const int count = int(sizeof(Steps) / sizeof(Steps[0]));
    // Twelve semitones double the pitch: on 440 Hz, step 12 gives 880 and step -5 about 329.6.
    const double hz = side.hz * std::pow(2.0, Steps[note % count] / 12.0);
    // Time runs from the note's start, so every note begins at sine zero and repeats the same
    // envelope.
    const double local = t - note * NoteSeconds;
    const double envelope = std::min(1.0, local / 0.02) * (0.6 + 0.4 * std::exp(-3.0 * local));
    return envelope * std::sin(2.0 * Pi * hz * local);
}
