#pragma once

#include "client/JoystickConstants.h"
#include "client/JoystickInfo.h"
#include "menu/pages/GameMenuInterface.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>

class JoystickCalibration;
class MenuPageLabelItem;

// The video, audio and controls pages: fills them from the settings and the
// sound manager, applies volumes and brightness while the sliders move, lets
// the player assign keys, shows a live joystick test and feeds the
// calibration; OK writes everything, Cancel puts volumes and video back.
class GameMenuInterfaceOptions : public GameMenuInterface
{
    Q_OBJECT

public:
    explicit GameMenuInterfaceOptions(QObject *parent);

    void serializeVideoSettings();
    void fillVideoPage();
    void fillAudioPage();
    void fillKeyboardPage();
    void resetControllerDisplay();
    void resetJoystickTest();
    void setVolumeConnected(bool on);
    void setBrightnessConnected(bool on);
    void setJoystickConnected(bool on);
    void assignKey(int key, QString itemName);
    void collectKeymap();
    void accept();
    void revertAudio();
    void revertVideo();
    void resetAudioToDefaults();
    void resetVideoToDefaults();
    void resetControlsToDefaults();
    // Empty for a controller button without a label.
    static QString buttonLabel(int controllerButton);

    QMap<int, int> pendingKeymap;
    bool pendingKeymapValid = false;

signals:
    void updateFullscreen();
    // The audio settings were stored or put back to their defaults.
    void audioSettingsChanged();

public slots:
    void applyVolumeMusic(float value);
    void applyVolumeSfx(float value);
    void applyBrightness(float value);
    void processJoystickHat(JoystickConstants::Hat hatValue);
    void processJoystickButton(int button, bool enabled);
    void processJoystickAxis(int axisGroup, int x, int y);
    void processJoystickData(JoystickInfo info);
    void axesCalibrated(int axis1, int axis2);
    void displayJoystickName();

private:
    struct StickRest
    {
        bool taken = false;
        QPoint active;
        QPoint outline;
    };

    void setButtonLabelsVisible(bool visible);

    QList<MenuPageLabelItem *> m_buttonLabels;
    StickRest m_rest[2];
    JoystickCalibration *m_calibration;
};
