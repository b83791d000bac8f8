/*
 * Declares a joystick back end that keeps one SDL device at a time, as up to three raw SDL handles
 * beside four direction pad bindings and a rumble timer. Opening and describing a device go by
 * index; reading its state and rumbling take none.
 */
#ifndef FUSELING_JOYSTICKINTERFACESDL_H
#define FUSELING_JOYSTICKINTERFACESDL_H

#include "client/HapticFunctions.h"
#include "client/JoystickInterface.h"

#include <QTimer>

#include <SDL.h>

// Joysticks and game controllers through SDL, polled without SDL's event loop.
class JoystickInterfaceSDL : public JoystickInterface
{
    Q_OBJECT

public:
    explicit JoystickInterfaceSDL(QObject *parent = nullptr);
    ~JoystickInterfaceSDL() override;

    // Every back end of the process rumbles through these from then on.
    static void setHapticFunctions(const HapticFunctions &functions);

    int count() override;
    void open(int index) override;
    int instanceId() override;
    QString name(int index) override;
    int numAxes(int index) override;
    int numButtons(int index) override;
    int numBalls(int index) override;
    int numHats(int index) override;
    void readState(JoystickInfo &info) override;

public slots:
    virtual void rumbleTest();
    void rumble(float intensity, int ms) override;
    void cleanupRumble();

private:
    bool isDeviceIndex(int index);
    void close();
    void openController(int index);
    void readButtons(JoystickInfo &info);
    bool isDpadButton(int button) const;
    int synthesisedHat() const;
    // SDL reports a hat as a bit mask, so a diagonal is a sum: up (1) and right (2) give 3.
    static int translateHat(Uint8 value);

    bool initialised = false;
    SDL_Joystick *joystick = nullptr;
    SDL_GameController *controller = nullptr;
    // Zeroed, a bind has type SDL_CONTROLLER_BINDTYPE_NONE, so it names no button, axis or hat
    // yet.
    SDL_GameControllerButtonBind dpadUp{};
    SDL_GameControllerButtonBind dpadDown{};
    SDL_GameControllerButtonBind dpadLeft{};
    SDL_GameControllerButtonBind dpadRight{};
    SDL_Haptic *haptic = nullptr;
    QTimer rumbleTimer;
};

#endif
