#pragma once

#include <QObject>
#include <QString>

class FuselingClient;
class FuselingView;
class GameJoystickIntegration;
class GameMenuHelp;
class GameMenuWorkflow;
class QShortcut;
class QSplashScreen;
class QTimer;
class SoundManager;

// The application object: creates the window, the network client, the
// joysticks, the menu flow, the frame timer and the shortcuts, brings them up
// in order and makes every connection between client, window, presentation,
// menus, sound and replay.
class FuselingClientGui : public QObject
{
    Q_OBJECT

public:
    explicit FuselingClientGui(QObject *parent);
    ~FuselingClientGui() override;

    // The start-up sequence; once.
    void initialize();

    FuselingClient *client() const { return m_client; }
    FuselingView *view() const { return m_view; }
    QTimer *frameTimer() const { return m_frameTimer; }
    QSplashScreen *splash() const { return m_splash; }
    GameMenuWorkflow *workflow() const { return m_workflow; }
    GameMenuHelp *menuHelp() const { return m_menuHelp; }
    // Keeps the characters the "default" font can draw; empty for a text of 100
    // characters or more.
    static QString filterPastedText(const QString &text);

signals:
    void paste(QString text);

public slots:
    void autoStartGamePhase1();
    void autoStartGamePhase2();
    void updateFps(float fps);
    void showSplashScreen();
    void hideSplashScreen();
    void playNextTrack();
    void playPreviousTrack();
    void toggleFullscreen();
    void addHeadlessPlayer();
    void paste();
    void headlessPlayerRemoved();
    // The sound's options as the settings hold them, to the sound manager.
    void applySoundOptions();

private:
    static constexpr const char *GameName = "Tessalander Outcast";

    void showWindow();
    void connectJoystick();
    void connectSignals();
    void createShortcuts();
    void connectMainMapping();
    void disconnectMainMapping();

    FuselingClient *m_client = nullptr;
    FuselingView *m_view = nullptr;
    GameMenuWorkflow *m_workflow = nullptr;
    GameMenuHelp *m_menuHelp = nullptr;
    QTimer *m_frameTimer = nullptr;
    QSplashScreen *m_splash = nullptr;
    SoundManager *m_sound = nullptr;
    GameJoystickIntegration *m_joysticks = nullptr;
    QShortcut *m_helpShortcut = nullptr;
    QShortcut *m_nextTrackShortcut = nullptr;
    QShortcut *m_previousTrackShortcut = nullptr;
    QShortcut *m_fullscreenShortcut = nullptr;
    QShortcut *m_stopGameShortcut = nullptr;
    QShortcut *m_saveRecordingShortcut = nullptr;
    QShortcut *m_muteMusicShortcut = nullptr;
    QShortcut *m_muteEffectsShortcut = nullptr;
    QShortcut *m_showAddressesShortcut = nullptr;
    QShortcut *m_addPlayerShortcut = nullptr;
    QShortcut *m_pasteShortcut = nullptr;
    bool m_skipMenu = false;
};
