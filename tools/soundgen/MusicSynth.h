#pragma once

#include <cstdint>
#include <vector>

// Music for the playlist and its tests: per side a tone, either held or
// stepping through a short tune, with soft note edges.
class MusicSynth
{
public:
    struct Side
    {
        double hz;     // 0: the side is silent
        bool tune;     // steps through the notes of a tune built on hz
    };

    // Interleaved 16-bit frames; a mono track takes the left side only.
    static std::vector<int16_t> render(int rate, int channels, double seconds, const Side &left, const Side &right);

private:
    static double value(const Side &side, double t);
};
