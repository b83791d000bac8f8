#ifndef FUSELING_JOYSTICKINTERFACE_H
#define FUSELING_JOYSTICKINTERFACE_H

#include "client/JoystickInfo.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <optional>

// A joystick back end: device list, one open device, polls and rumble.
class JoystickInterface : public QObject
{
    Q_OBJECT

public:
    explicit JoystickInterface(QObject *parent = nullptr);

    virtual int count() = 0;
    virtual void open(int index) = 0;
    virtual int instanceId() = 0;
    virtual QString name(int index) = 0;
    virtual int numAxes(int index) = 0;
    virtual int numButtons(int index) = 0;
    virtual int numBalls(int index) = 0;
    virtual int numHats(int index) = 0;
    virtual void readState(JoystickInfo &info) = 0;

    // Per device button the game-controller button bound to it, or -1;
    // null unless the open device is a game controller.
    const QVector<int> *buttonMap() const;

public slots:
    virtual void rumble(float intensity, int ms) = 0;

protected:
    std::optional<QVector<int>> controllerButtons;
};

#endif
