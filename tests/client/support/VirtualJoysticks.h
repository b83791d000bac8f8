#ifndef FUSELING_TESTS_VIRTUALJOYSTICKS_H
#define FUSELING_TESTS_VIRTUALJOYSTICKS_H

#include <QByteArray>
#include <QList>

#include <SDL.h>

// SDL virtual devices for the life of a test. Holds an SDL joystick init of
// its own: the devices vanish when the last one is quit.
class VirtualJoysticks
{
public:
    VirtualJoysticks();
    ~VirtualJoysticks();

    VirtualJoysticks(const VirtualJoysticks &) = delete;
    VirtualJoysticks &operator=(const VirtualJoysticks &) = delete;

    // A game controller: 15 buttons, the d-pad on buttons 11 to 14, no hat.
    int attachController(int axes = 6);
    // A plain joystick; returns its device index.
    int attachJoystick(int axes, int buttons, int hats);

    // The name of the devices attached from now on; "virtual pad" unless set.
    void setName(const QByteArray &name) { this->name = name; }

    void setAxis(int device, int axis, Sint16 value);
    void setButton(int device, int button, bool pressed);
    void setHat(int device, int hat, Uint8 value);

private:
    int attach(SDL_JoystickType type, int axes, int buttons, int hats);
    SDL_Joystick *handle(int device) const;

    QByteArray name = "virtual pad";
    QList<int> devices;
    QList<SDL_Joystick *> handles;
};

#endif
