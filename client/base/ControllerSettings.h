#pragma once

#include "client/base/SettingsPrivate.h"

#include <QMap>

// The keyboard's action keys (action bit to Qt key code) and the joystick axes.
class GameSettings::ControllerSettings : public GameSettings::SettingsPrivate
{
public:
    ControllerSettings();

    void load() override;
    void save() override;
    // Default keys and axes, in memory only.
    void reset() override;

    QMap<int, int> keymap() const { return m_keymap; }
    void setKeymap(const QMap<int, int> &keymap) { m_keymap = keymap; }

    // The Qt key of an action, 0 when it has none.
    int keyUp() const;
    int keyDown() const;
    int keyLeft() const;
    int keyRight() const;
    int keyBomb() const;

    int analogueAxis1() const { return m_analogueAxis1; }
    int analogueAxis2() const { return m_analogueAxis2; }
    int analogueThreshold() const { return m_analogueThreshold; }
    void setAnalogueAxis1(int axis) { m_analogueAxis1 = axis; }
    void setAnalogueAxis2(int axis) { m_analogueAxis2 = axis; }

private:
    void loadKeymap();

    QMap<int, int> m_keymap;
    int m_analogueAxis1;
    int m_analogueAxis2;
    int m_analogueThreshold;
};
