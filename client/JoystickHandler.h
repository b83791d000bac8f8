/*
 * Turns a joystick back end into a stream of data signals, one per timer tick.
 */
#ifndef FUSELING_JOYSTICKHANDLER_H
#define FUSELING_JOYSTICKHANDLER_H

#include "client/JoystickInfo.h"

#include <QObject>

class JoystickInterface;
class QTimer;

// Polls one device of a back end on a timer.
class JoystickHandler : public QObject
{
    Q_OBJECT

public:
    explicit JoystickHandler(QObject *parent = nullptr);

    // The back end is borrowed, not owned, and must outlive the polling.
    void setInterface(JoystickInterface *joystickInterface);
    void setInterval(int ms);
    void setJoystick(int index);

signals:
    void data(JoystickInfo info);

public slots:
    // Can also be called directly for an extra poll between ticks.
    void updateData();

private:
    JoystickInterface *joystickInterface = nullptr;
    QTimer *pollTimer;
    // Reused for every poll; readState refills it.
    JoystickInfo info;
};

#endif
