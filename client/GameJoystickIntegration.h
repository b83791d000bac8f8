#ifndef FUSELING_GAMEJOYSTICKINTEGRATION_H
#define FUSELING_GAMEJOYSTICKINTEGRATION_H

#include <QObject>

class GameJoystickMapping;
class JoystickHandler;
class JoystickInterface;
class JoystickInterfaceSDL;

// Back end, poller and mapping of one local player.
class GameJoystickIntegration : public QObject
{
    Q_OBJECT

public:
    explicit GameJoystickIntegration(QObject *parent = nullptr);
    ~GameJoystickIntegration() override;

    // The main player's, created on first use; deleting it ends it.
    static GameJoystickIntegration *instance();

    void setJoystick(int index);

    JoystickInterface *getInterface() const;
    JoystickHandler *getHandler() const;
    GameJoystickMapping *getMapping() const;

signals:
    void keyTyped(int key);

public slots:
    void rumble(float intensity, int ms);

private:
    JoystickInterfaceSDL *joystickInterface;
    JoystickHandler *handler;
    GameJoystickMapping *mapping;
};

#endif
