#ifndef FUSELING_TESTS_HAPTICRECORDER_H
#define FUSELING_TESTS_HAPTICRECORDER_H

#include <QList>
#include <QPair>

// Stands in for SDL's haptic calls while it lives and records what they were asked.
class HapticRecorder
{
public:
    HapticRecorder();
    ~HapticRecorder();

    HapticRecorder(const HapticRecorder &) = delete;
    HapticRecorder &operator=(const HapticRecorder &) = delete;

    // (strength, milliseconds) of every rumble played.
    QList<QPair<float, int>> plays() const;
    int opens() const;
    int closes() const;
    // Whether every opened haptic was closed again.
    bool balanced() const;
};

#endif
