#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's sound effects, synthesised: each is a few partials swept from one
// pitch to another under an attack-decay envelope, with some noise, at 44100 Hz.
class EffectSynth
{
public:
    struct Voice
    {
        double startHz;
        double endHz;
        double noise;      // share of noise, 0 to 1
        double vibratoHz;  // pitch wobble rate, 0 for none
    };

    struct Effect
    {
        const char *name;
        double seconds;
        double attack;     // seconds
        int repeats;       // the envelope restarts this many times
        Voice left;
        bool stereo;
        Voice right;
    };

    static constexpr int Rate = 44100;
    // -6 dBFS.
    static constexpr double Peak = 16384.0 * 0.95;

    static const std::vector<Effect> &effects();
    // Interleaved frames of the effect, peaking at Peak.
    static std::vector<int16_t> render(const Effect &effect);

private:
    static std::vector<double> voice(const Effect &effect, const Voice &v, uint32_t seed);
};
