#ifndef FUSELING_ROUNDTIME_H
#define FUSELING_ROUNDTIME_H

// A round's length: chosen in minutes, sent and counted in seconds.
namespace RoundTime {

constexpr int seconds(int minutes)
{
    return minutes * 60;
}

// When the game's creator has chosen none.
constexpr int DefaultMinutes = 3;
constexpr int DefaultSeconds = seconds(DefaultMinutes);

}

#endif
