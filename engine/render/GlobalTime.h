#pragma once

// The frame clock: the time of the frame being animated and painted, in
// seconds. The object constructed last is the process-wide clock.
class GlobalTime
{
public:
    GlobalTime();
    virtual ~GlobalTime();

    GlobalTime(const GlobalTime &) = delete;
    GlobalTime &operator=(const GlobalTime &) = delete;

    static GlobalTime *instance();
    // The current clock's time, 0 while there is no clock.
    static float currentTime();

    virtual float now() const = 0;

private:
    static GlobalTime *s_instance;
};
