/*
 * Mixes a track bar by bar into one float buffer and then turns it into 16-bit samples. The style
 * gives tempo, key, scale and chords; a generator seeded from it draws the melody, and a second
 * one feeds the hats. addTone, addKick and addHat each add their sound onto what is already in the
 * buffer and stop at its end, so notes may overlap and the last bar may be cut short.
 */
#include "tools/soundgen/SongSynth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr int Major[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int Minor[] = {0, 2, 3, 5, 7, 8, 10};
constexpr int Dorian[] = {0, 2, 3, 5, 7, 9, 10};
constexpr int Pop[] = {0, 4, 5, 3};
constexpr int Sad[] = {0, 5, 2, 6};
constexpr int Modal[] = {0, 3, 0, 6};

const SongSynth::Style styles[] = {
    {128.0, 110.0, Major, Pop, 0.6, 11},
    {92.0, 98.0, Minor, Sad, 0.2, 23},
    {140.0, 123.47, Dorian, Modal, 0.9, 37},
};

uint32_t next(uint32_t &state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Degrees outside 0 to 6 move to a neighbouring octave: in Major, degree 8 becomes degree 1 an
// octave up, 14 semitones above the root, and degree -1 becomes degree 6 an octave down, one
// semitone below it.
double noteHz(const SongSynth::Style &style, int degree, int octave)
{
    const int steps = int(sizeof(Major) / sizeof(Major[0]));
    const int wrapped = ((degree % steps) + steps) % steps;
    octave += (degree - wrapped) / steps;
    return style.rootHz * std::pow(2.0, octave + style.scale[wrapped] / 12.0);
}
}

int SongSynth::styleCount()
{
    return int(sizeof(styles) / sizeof(styles[0]));
}

// The index must lie from 0 to styleCount() - 1; writeSong checks this before calling.
const SongSynth::Style &SongSynth::style(int index)
{
    return styles[index];
}

std::vector<int16_t> SongSynth::render(const Style &style, double seconds)
{
    std::vector<float> mix(size_t(seconds * Rate), 0.0f);
    uint32_t random = style.seed;
    uint32_t noise = style.seed * 7u + 1u;
    const double beat = 60.0 / style.bpm;
    const double bar = 4.0 * beat;
    int melody[16] = {};
    for (int b = 0; b * bar < seconds; ++b) {
        // A new phrase every eight bars; every other phrase drops the lead.
        const int section = b / 8;
        // Sixteen eighth notes, two bars' worth, each from -1 to 6, where -1 is a rest.
        if (b % 8 == 0)
            for (int &degree : melody)
                degree = int(next(random) % 8) - 1;
        const double start = b * bar;
        const int chord = style.chords[b % 4];
        addTone(mix, start, bar, noteHz(style, chord, 0), 0.10, 0.0, 0.6);
        addTone(mix, start, bar, noteHz(style, chord + 2, 0), 0.08, 0.0, 0.6);
        addTone(mix, start, bar, noteHz(style, chord + 4, 0), 0.08, 0.0, 0.6);
        for (int q = 0; q < 4; ++q) {
            const double at = start + q * beat;
            addTone(mix, at, beat * 0.9, noteHz(style, chord, -1), 0.22, 0.3, 4.0);
            // During the first eight bars the kick falls on the first and third beat only.
            if (section > 0 || q % 2 == 0)
                addKick(mix, at);
            addHat(mix, at + beat * 0.5, 0.05, noise);
        }
        // The lead waits through the first sixteen bars, 30 s at 128 bpm, and then plays in every
        // other phrase.
        if (section % 2 == 1 || section == 0)
            continue;
        for (int e = 0; e < 8; ++e) {
            const int degree = melody[(b % 2) * 8 + e];
            if (degree < 0)
                continue;
            addTone(mix, start + e * beat * 0.5, beat * 0.45, noteHz(style, chord + degree, 1), 0.14,
                    style.leadBrightness, 3.0);
        }
    }
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        const double t = double(i) / Rate;
        // Two seconds of fade at both ends.
        const double edge = std::min({1.0, t / 2.0, (seconds - t) / 2.0});
        // tanh bends loud passages smoothly towards 1, so the sum of all parts stays within 24000.
        const double value = std::tanh(double(mix[i]) * 1.2) * edge;
        out[i] = int16_t(std::lround(value * 24000.0));
    }
    return out;
}

// A note of a few partials under a short attack and an exponential decay; the
// sine and the decay run as recurrences, which keeps minutes of music quick.
void SongSynth::addTone(std::vector<float> &out, double start, double length, double hz, double gain,
                        double brightness, double decay)
{
    const size_t first = size_t(start * Rate);
    const size_t last = std::min(out.size(), size_t((start + length) * Rate));
    const double step = 2.0 * Pi * hz / Rate;
    const double turn = 2.0 * std::cos(step);
    const double fall = std::exp(-decay / Rate);
    // The recurrence sin((n+1)x) = 2 cos(x) sin(nx) - sin((n-1)x) starts at n = 0, so it needs
    // sin(0) and sin(-x).
    double sine = 0.0, previous = -std::sin(step), level = gain;
    for (size_t i = first; i < last; ++i) {
        const double t = double(i - first) / Rate;
        const double edges = std::min({1.0, t / 0.01, (length - t) / 0.02});
        // sin 3x and sin 5x from sin x.
        const double s2 = sine * sine;
        const double third = sine * (3.0 - 4.0 * s2);
        const double fifth = sine * (5.0 - 20.0 * s2 + 16.0 * s2 * s2);
        // The third and fifth partials at 1/3 and 1/5 are the next terms of a square wave.
        out[i] += float(level * edges * (sine + brightness * (third / 3.0 + fifth / 5.0)));
        const double following = turn * sine - previous;
        previous = sine;
        sine = following;
        level *= fall;
    }
}

void SongSynth::addKick(std::vector<float> &out, double start)
{
    const size_t first = size_t(start * Rate);
    const size_t last = std::min(out.size(), first + size_t(0.25 * Rate));
    double phase = 0.0;
    for (size_t i = first; i < last; ++i) {
        const double t = double(i - first) / Rate;
        // The pitch drops from 165 Hz towards 45 Hz, and the phase is summed so that the drop
        // stays smooth.
        phase += 2.0 * Pi * (45.0 + 120.0 * std::exp(-30.0 * t)) / Rate;
        out[i] += float(0.45 * std::exp(-12.0 * t) * std::sin(phase));
    }
}

// noise is the caller's state and moves on, so the hats differ from one another.
void SongSynth::addHat(std::vector<float> &out, double start, double gain, uint32_t &noise)
{
    const size_t first = size_t(start * Rate);
    const size_t last = std::min(out.size(), first + size_t(0.05 * Rate));
    double previous = 0.0;
    for (size_t i = first; i < last; ++i) {
        const double t = double(i - first) / Rate;
        const double white = double(next(noise) % 2001) / 1000.0 - 1.0;
        // The difference of two samples keeps the highs.
        out[i] += float(gain * std::exp(-60.0 * t) * (white - previous));
        previous = white;
    }
}
