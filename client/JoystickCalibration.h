#ifndef FUSELING_JOYSTICKCALIBRATION_H
#define FUSELING_JOYSTICKCALIBRATION_H

#include "client/JoystickInfo.h"

#include <QList>
#include <QObject>

// Finds the pair of axes the user moves: samples while the stick is away
// from rest, a decision when every axis is back at exactly 0.
class JoystickCalibration : public QObject
{
    Q_OBJECT

public:
    explicit JoystickCalibration(QObject *parent = nullptr);

    void addSample(const QList<int> &axes);
    void addSample(const JoystickInfo &info);
    void setAxisPair();

signals:
    void axesCalibrated(int axis1, int axis2);

private:
    void record(const QList<int> &axes);
    int mostMovedAxis(int first, const QList<qint64> &scores) const;

    QList<QList<int>> history;
    int axis1 = -1;
    int axis2 = -1;
};

#endif
