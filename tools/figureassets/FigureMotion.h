#pragma once

#include "tools/figureassets/FigureRig.h"

// The figure's five animations as poses over time (scene time units): idle,
// walk and run cycle over 0..4000 and end where they began; die and win end in
// a pose that is then held.
class FigureMotion
{
public:
    enum Animation { Idle, Walk, Run, Die, Win, AnimationCount };

    static constexpr int Length = 4000;
    // Keys are written this far apart; the engine interpolates between them.
    static constexpr int KeyStep = 125;

    static const char *fileName(Animation animation);
    static FigureRig::Pose pose(Animation animation, int time);

private:
    static FigureRig::Pose idle(float phase);
    static FigureRig::Pose stride(float phase, bool running);
    static FigureRig::Pose die(int time);
    static FigureRig::Pose win(int time);
};
