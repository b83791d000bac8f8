/*
 * Renders the game's short effects from a table of parameters. For each effect, render() asks
 * voice() for one side or two, finds the loudest sample over them and scales everything to the
 * common Peak while interleaving the sides as 16-bit samples. voice() makes the sound itself: a
 * gliding tone mixed with seeded noise, shaped by an envelope that restarts with each repeat.
 */
#include "tools/soundgen/EffectSynth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;

// A fixed linear congruential generator: the same noise on every run.
double noiseValue(uint32_t &state)
{
    state = state * 1664525u + 1013904223u;
    // The 24 high bits divided by 2^23 run from 0 to just under 2, so the result lies from -1 up
    // to, but not including, 1.
    return double(state >> 8) / double(1u << 23) - 1.0;
}
}

const std::vector<EffectSynth::Effect> &EffectSynth::effects()
{
    // Voices read start Hz, end Hz, noise, vibrato Hz: "killed" falls from 440 to 110 Hz in 0.8 s
    // with a tenth of noise and a 6 Hz wobble. The empty right voice of a mono effect is not
    // rendered.
    static const std::vector<Effect> list = {
        {"bomb", 0.9, 0.002, 1, {90, 35, 0.7, 0}, true, {80, 30, 0.75, 0}},
        {"extra", 0.35, 0.005, 1, {660, 1320, 0.0, 0}, false, {}},
        {"killed", 0.8, 0.01, 1, {440, 110, 0.1, 6}, false, {}},
        {"start", 0.6, 0.01, 2, {523, 523, 0.0, 0}, true, {784, 784, 0.0, 0}},
        {"draw", 0.9, 0.02, 3, {392, 370, 0.0, 0}, true, {330, 311, 0.0, 0}},
        {"win", 1.0, 0.01, 4, {523, 1046, 0.0, 5}, true, {659, 1318, 0.0, 5}},
        {"countdown_1", 0.25, 0.003, 1, {880, 880, 0.0, 0}, false, {}},
        {"countdown_2", 0.25, 0.003, 1, {740, 740, 0.0, 0}, false, {}},
        {"countdown_3", 0.25, 0.003, 1, {622, 622, 0.0, 0}, false, {}},
        {"mouse_over", 0.05, 0.001, 1, {1800, 2000, 0.05, 0}, false, {}},
        {"mouse_click", 0.08, 0.001, 1, {1200, 600, 0.2, 0}, false, {}},
        {"player_joined", 0.4, 0.01, 2, {440, 660, 0.0, 0}, false, {}},
        {"player_left", 0.4, 0.01, 2, {660, 440, 0.0, 0}, false, {}},
        {"error", 0.45, 0.005, 3, {220, 200, 0.1, 0}, false, {}},
        {"info", 0.3, 0.005, 1, {988, 1175, 0.0, 0}, false, {}},
        {"kick", 0.15, 0.001, 1, {300, 120, 0.4, 0}, false, {}},
        {"hurry_up", 0.7, 0.01, 4, {700, 900, 0.0, 12}, true, {900, 700, 0.0, 12}},
        {"message_sent", 0.2, 0.003, 1, {1000, 1500, 0.0, 0}, false, {}},
        {"message_received", 0.25, 0.003, 2, {1500, 1000, 0.0, 0}, false, {}},
        {"bounce", 0.12, 0.001, 1, {180, 260, 0.15, 0}, false, {}},
        {"shake", 0.5, 0.02, 5, {140, 120, 0.5, 20}, true, {150, 130, 0.5, 18}},
        {"extra_revealed", 0.3, 0.005, 1, {1320, 1760, 0.02, 0}, false, {}},
        {"extra_mushroom", 0.7, 0.02, 1, {300, 900, 0.0, 8}, false, {}},
        {"extra_invisible", 0.6, 0.05, 1, {1200, 400, 0.1, 3}, true, {1000, 300, 0.1, 4}},
        {"extra_invulnerable", 0.8, 0.01, 2, {440, 880, 0.0, 7}, false, {}},
    };
    return list;
}

std::vector<int16_t> EffectSynth::render(const Effect &effect)
{
    const int channels = effect.stereo ? 2 : 1;
    std::vector<std::vector<double>> sides{voice(effect, effect.left, 12345u)};
    if (effect.stereo)
        sides.push_back(voice(effect, effect.right, 54321u));
    // One peak for both sides keeps their balance; a silent effect gets scale 0 instead of a
    // division by zero.
    double peak = 0.0;
    for (const std::vector<double> &side : sides) {
        for (double v : side)
            peak = std::max(peak, std::fabs(v));
    }
    const double scale = peak > 0.0 ? Peak / peak : 0.0;
    const size_t frames = sides[0].size();
    std::vector<int16_t> out(frames * channels);
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            out[f * channels + c] = int16_t(std::lround(sides[c][f] * scale));
    }
    return out;
}

std::vector<double> EffectSynth::voice(const Effect &effect, const Voice &v, uint32_t seed)
{
    const int frames = int(effect.seconds * Rate);
    const double segment = effect.seconds / effect.repeats;
    std::vector<double> out(frames);
    double phase = 0.0;
    uint32_t state = seed;
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / Rate;
        const double progress = t / effect.seconds;
        // The glide is even in musical steps and spans the whole effect, not each repeat: 440 to
        // 110 Hz passes 220 halfway. startHz must not be 0, as it is the divisor.
        double hz = v.startHz * std::pow(v.endHz / v.startHz, progress);
        if (v.vibratoHz > 0.0)
            hz *= 1.0 + 0.03 * std::sin(2.0 * Pi * v.vibratoHz * t);
        // Adding up the phase keeps the wave unbroken while hz changes.
        phase += 2.0 * Pi * hz / Rate;
        const double tone = std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
        // Time within the current repeat: 0.6 s with 2 repeats restarts the envelope at 0.3 s, and
        // each repeat decays to about 2% by its end.
        const double local = std::fmod(t, segment);
        const double rise = std::min(1.0, local / effect.attack);
        const double fall = std::exp(-4.0 * local / segment);
        // The last frames fade to zero so that the effect ends without a click.
        const double tail = std::min(1.0, double(frames - f) / (0.004 * Rate));
        const double value = (1.0 - v.noise) * tone + v.noise * noiseValue(state);
        out[f] = value * rise * fall * tail;
    }
    return out;
}
