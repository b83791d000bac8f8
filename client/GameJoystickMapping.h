#ifndef FUSELING_GAMEJOYSTICKMAPPING_H
#define FUSELING_GAMEJOYSTICKMAPPING_H

#include "client/JoystickConstants.h"
#include "client/JoystickInfo.h"

#include <QObject>

// Turns polls into the keys the keyboard map assigns to each action, so a
// client cannot tell a controller from its keyboard.
class GameJoystickMapping : public QObject
{
    Q_OBJECT

public:
    explicit GameJoystickMapping(QObject *parent = nullptr);

signals:
    void keyPressed(int key);
    void keyReleased(int key);
    void dataReceived(JoystickInfo info);
    void hat(JoystickConstants::Hat hat);
    void button(int mask);
    void axis(int x, int y);

public slots:
    void data(JoystickInfo info);

private:
    bool hatStep();
    bool axisStep();
    void buttonStep();
    void keyStep();
    static int hatDirection(int hat, int fallback);
    static int keyFor(int bit);

    JoystickInfo info;
    int bits = 0;
    int previousBits = 0;
    int threshold;
    int hatValue = JoystickConstants::HatCentered;
    int axisX = 0;
    int axisY = 0;
    int axisBits = 0;
    int hatBits = 0;
};

#endif
