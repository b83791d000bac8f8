#pragma once

#include <cstdint>
#include <vector>

// The game's music: minutes of a small band (kick, hats, bass, chord pad and
// a lead) playing in one of a few styles. Every note is drawn from a fixed
// generator seeded by the style, so a track has the same samples on every run.
class SongSynth
{
public:
    struct Style
    {
        double bpm;
        double rootHz;
        const int *scale;      // semitones of the seven degrees
        const int *chords;     // scale degrees of the four chords
        double leadBrightness; // 0: pure sine lead, 1: square-ish
        uint32_t seed;
    };

    static constexpr int Rate = 44100;

    static int styleCount();
    static const Style &style(int index);
    // Mono frames of the given length.
    static std::vector<int16_t> render(const Style &style, double seconds);

private:
    static void addTone(std::vector<float> &out, double start, double length, double hz, double gain,
                        double brightness, double decay);
    static void addKick(std::vector<float> &out, double start);
    static void addHat(std::vector<float> &out, double start, double gain, uint32_t &noise);
};
