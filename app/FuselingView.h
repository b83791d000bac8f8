#pragma once

#include "engine/render/MainDrawable.h"

#include <QElapsedTimer>
#include <QSize>
#include <QTimer>

#include <functional>

class BrightnessFilter;
class CountdownDrawable;
class FrameBuffer;
class GLDevice;
class GameDrawable;
class GameHelpDrawable;
class GameLogoDrawable;
class GameMessagingDrawable;
class GameStatsDrawable;
class GameWinDrawable;
class HotkeyDrawable;
class LoadingDrawable;
class MenuDrawable;
class MenuMouseCursor;
class MusicPlayerDrawable;
class RoundsDrawable;
class VideoOptions;

// The one window of the game. It owns the render device, the frame buffers and
// every drawable, and runs the frame: clock, frame timers, animation, painting
// into an off-screen target that is brought to the screen with the brightness
// correction. It fans input out to the visible drawables, switches between the
// menu and the game view and keeps the idle timer that starts the demo.
class FuselingView : public MainDrawable
{
    Q_OBJECT

public:
    FuselingView(QWidget *parent, const QSurfaceFormat &format);
    ~FuselingView() override;

    bool glFailed() const { return m_glFailed; }
    FrameBuffer *frameBuffer(int index) override;
    // The frame every drawable paints into; null before GL start-up.
    FrameBuffer *frameTarget() const { return m_frameTarget; }
    bool isIdle() const { return m_idle; }
    bool isIdleTimerActive() const { return m_idleTimer.isActive(); }
    // Milliseconds since GL start-up, read once per frame; a monotonic clock unless replaced.
    void setClock(const std::function<qint64()> &elapsedMs);

    GameWinDrawable *winScreen() const { return m_winScreen; }
    HotkeyDrawable *hotkeys() const { return m_hotkeys; }
    CountdownDrawable *countdown() const { return m_countdown; }
    RoundsDrawable *rounds() const { return m_rounds; }
    GameDrawable *game() const { return m_game; }
    GameMessagingDrawable *messaging() const { return m_messaging; }
    GameStatsDrawable *hud() const { return m_hud; }
    MenuDrawable *menu() const { return m_menu; }
    GameLogoDrawable *logo() const { return m_logo; }
    MusicPlayerDrawable *musicDisplay() const { return m_musicDisplay; }
    GameHelpDrawable *helpBubbles() const { return m_helpBubbles; }
    LoadingDrawable *loading() const { return m_loading; }
    MenuMouseCursor *mouseCursor() const { return m_mouseCursor; }

    // The scene size for a window: divided, 16:9 inside, at least 1 x 1 and at
    // most maximum on each side.
    static QSize sceneSize(const QSize &window, int divisor, int maximum);
    static float gamma(float brightness);
    // The far texture corner that maps a target of size target onto a viewport
    // of size viewport, an integer number of times in each direction.
    static QSizeF textureCorner(const QSize &viewport, const QSize &target);
    // Whether a key event goes on to the drawables.
    static bool passesKeyFilter(int key, const QString &text);

signals:
    void updateFps(float fps);
    void glContextInitialized();
    void idle(bool idle);

public slots:
    void showGame();
    void showMenu();
    void showMenuWithDelay();
    void updateFullscreen();
    void setIdle(bool idle);
    void stopIdleTimer();
    void startIdleTimer();
    void restartIdleTimer(bool clickedOrKeyPressed);
    void restartIdleTimer();
    void animate() override;
    void idleTimerTimeout();
    void showMenuDisableGame();
    void showMenuShowEnableMenu();
    void hideGameAfterMenuShownStep1();
    void hideGameAfterMenuShownStep2(bool visible);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void createFonts();
    void createDrawables();
    void connectDrawables();
    void updateFrameBuffers();
    // Keeps the buffer in slot when it fits; true when it was made anew.
    bool replaceBuffer(FrameBuffer **slot, const QSize &size, int samples, int flags);
    void present();
    void countFrame(float seconds);
    void quitAfterFailure();
    void deleteGLObjects();
    bool hotkeysVisible() const;

    GameWinDrawable *m_winScreen = nullptr;
    HotkeyDrawable *m_hotkeys = nullptr;
    CountdownDrawable *m_countdown = nullptr;
    RoundsDrawable *m_rounds = nullptr;
    GameDrawable *m_game = nullptr;
    GameMessagingDrawable *m_messaging = nullptr;
    GameStatsDrawable *m_hud = nullptr;
    MenuDrawable *m_menu = nullptr;
    GameLogoDrawable *m_logo = nullptr;
    MusicPlayerDrawable *m_musicDisplay = nullptr;
    GameHelpDrawable *m_helpBubbles = nullptr;
    LoadingDrawable *m_loading = nullptr;
    MenuMouseCursor *m_mouseCursor = nullptr;
    GLDevice *m_device = nullptr;
    FrameBuffer *m_frameTarget = nullptr;
    FrameBuffer *m_sharedBuffers[4] = {nullptr, nullptr, nullptr, nullptr};
    BrightnessFilter *m_brightness = nullptr;
    int m_fpsFrames = 0;
    float m_fpsTime = 0.0f;
    QElapsedTimer m_clock;
    std::function<qint64()> m_elapsedMs;
    QTimer m_idleTimer;
    bool m_idle = false;
    bool m_showFps;
    bool m_glFailed = false;
    bool m_exitQueued = false;
    VideoOptions *m_videoOptions = nullptr;
    int m_maxBufferSide = 1;
};
