/*
 * Gathers axis samples while the stick is moved and, when all axes read 0 again, picks the pair
 * that moved most. Each sample goes through addSample, which records it or ends the gesture,
 * announces the pair and empties the history for the next one.
 */
#include "client/JoystickCalibration.h"

#include <QDebug>

#include <algorithm>

namespace {

// Samples kept per axis; the oldest goes first, so a long gesture is judged by its latest part.
const int windowSize = 1000;

}

JoystickCalibration::JoystickCalibration(QObject *parent)
    : QObject(parent)
{
}

void JoystickCalibration::addSample(const JoystickInfo &info)
{
    addSample(info.axes);
}

void JoystickCalibration::addSample(const QList<int> &axes)
{
    // A different number of axes means another device, so the old samples are dropped.
    if (history.size() != axes.size()) {
        history.clear();
        for (int i = 0; i < axes.size(); ++i)
            history.append(QList<int>());
    }

    const bool atRest = std::all_of(axes.begin(), axes.end(), [](int value) { return value == 0; });
    if (!atRest) {
        record(axes);
        return;
    }
    // Rest without a movement before it decides nothing; otherwise every idle poll would announce
    // a pair.
    if (history.isEmpty() || history.first().isEmpty())
        return;
    setAxisPair();
    emit axesCalibrated(axis1, axis2);
    for (QList<int> &values : history)
        values.clear();
}

void JoystickCalibration::record(const QList<int> &axes)
{
    for (int i = 0; i < axes.size(); ++i) {
        history[i].append(axes[i]);
        if (history[i].size() > windowSize)
            history[i].removeFirst();
    }
}

void JoystickCalibration::setAxisPair()
{
    if (history.isEmpty())
        return;
    const int samples = history.first().size();
    QList<qint64> scores;
    for (const QList<int> &values : history) {
        // Summed in 64 bits, and absolute, so that left and right swings do not cancel out: -300
        // and 300 score 600.
        qint64 score = 0;
        for (int i = 0; i < samples && i < values.size(); ++i)
            score += qAbs(qint64(values[i]));
        scores.append(score);
    }

    // One axis comes from the even indexes and one from the odd. Scores 10, 900, 800, 20 give even
    // 2 and odd 1, announced in ascending order as 1, 2.
    const int even = mostMovedAxis(0, scores);
    const int odd = mostMovedAxis(1, scores);
    if (even < 0 || odd < 0)
        return;
    axis1 = std::min(even, odd);
    axis2 = std::max(even, odd);
    qDebug("JoystickCalibration::setAxisPair: axis pair: %d, %d", axis1, axis2);
}

int JoystickCalibration::mostMovedAxis(int first, const QList<qint64> &scores) const
{
    int best = -1;
    for (int i = first; i < scores.size(); i += 2) {
        // Strictly greater, so the lower index wins a tie.
        if (best < 0 || scores[i] > scores[best])
            best = i;
    }
    return best;
}
