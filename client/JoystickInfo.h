#ifndef FUSELING_JOYSTICKINFO_H
#define FUSELING_JOYSTICKINFO_H

#include <QList>
#include <QMetaType>

// One poll of one controller.
class JoystickInfo
{
public:
    void appendAxis(int value);
    void appendButton(bool pressed);
    void appendHat(int hat);
    void clear();

    // Raw SDL values, -32768 to 32767.
    QList<int> axes;
    QList<bool> buttons;
    QList<int> balls;
    // JoystickConstants::Hat values.
    QList<int> hats;
};

Q_DECLARE_METATYPE(JoystickInfo)

#endif
