#include "app/FuselingView.h"

#include "client/GameStateMachine.h"
#include "server/common/Constants.h"
#include "client/VideoOptions.h"
#include "client/base/DevelopmentSettings.h"
#include "client/base/GameSettings.h"
#include "client/base/KeyboardMapper.h"
#include "client/base/VideoSettings.h"
#include "engine/core/FileStream.h"
#include "engine/image/Image.h"
#include "engine/image/ImagePool.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/BrightnessFilter.h"
#include "engine/render/Drawable.h"
#include "engine/render/FontPool.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/FrameTimer.h"
#include "engine/render/GLDevice.h"
#include "game/GameDrawable.h"
#include "game/effects/GameLogoDrawable.h"
#include "game/effects/MusicPlayerDrawable.h"
#include "game/overlays/CountdownDrawable.h"
#include "game/overlays/GameHelpDrawable.h"
#include "game/overlays/GameMessagingDrawable.h"
#include "game/overlays/GameStatsDrawable.h"
#include "game/overlays/GameWinDrawable.h"
#include "game/overlays/HotkeyDrawable.h"
#include "game/overlays/LoadingDrawable.h"
#include "game/overlays/RoundsDrawable.h"
#include "engine/render/Glyph.h"
#include "menu/MenuDrawable.h"
#include "menu/MenuMouseCursor.h"

#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

GameSettings::VideoSettings *videoSettings()
{
    return GameSettings::instance()->video();
}

struct FontRecipe
{
    const char *name;
    float scale;
    float spacing;
    float border;
    float outline[4];
    float outlineRadius;
    float aaRadius;
    float threshold;
};

// Overlays and menus look these up by name.
const FontRecipe fontRecipes[] = {
    {"default", 2.1f, 3, 32, {0, 0, 0, 0}, 0.1f, 0.05f, -0.025f},
    {"outlined", 2.0f, 4, 32, {0, 0, 0, 1}, 0.35f, 0.03f, -0.025f},
    {"lounge", 2.2f, 4, 32, {0, 0, 0, 1}, 0.1f, 0.05f, -0.025f},
    {"time", 2.1f, 3, 32, {0, 0, 0, 1}, 0.15f, 0.03f, -0.025f},
    {"large", 2.0f, 4, 32, {0, 0, 0, 1}, 0.04f, 0.0025f, -0.01f},
    {"large-outlined", 2.0f, 4, 32, {0, 0, 0, 1}, 0.15f, 0.03f, -0.025f},
};

int largestBufferSide()
{
    GLint texture = 0, renderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    return std::max(1, std::min(texture, renderbuffer));
}

} // namespace

FuselingView::FuselingView(QWidget *parent, const QSurfaceFormat &format)
    : MainDrawable(parent, format)
    , m_showFps(GameSettings::instance()->development()->showFps())
{
    m_idleTimer.setInterval(GameSettings::instance()->development()->idleSeconds() * 1000);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The last added is searched first.
    FileStream::addSearchPath("data");
    FileStream::addSearchPath("data/game");
    FileStream::addSearchPath("data/shaders");
    setWindowIcon(QIcon(QStringLiteral("data/icons/tessalander_outcast-256.ico")));
}

FuselingView::~FuselingView()
{
    // GL objects can only go while their context is current.
    makeCurrent();
    deleteGLObjects();
    doneCurrent();
}

void FuselingView::deleteGLObjects()
{
    const QList<Drawable *> registered = drawables();
    for (Drawable *drawable : registered)
        delete drawable;
    delete m_brightness;
    m_brightness = nullptr;
    delete m_videoOptions;
    m_videoOptions = nullptr;
    delete ImagePool::registered();
    delete m_frameTarget;
    m_frameTarget = nullptr;
    for (FrameBuffer *&buffer : m_sharedBuffers) {
        delete buffer;
        buffer = nullptr;
    }
    // Last: the frame buffers give their names back through it.
    delete m_device;
    m_device = nullptr;
}

FrameBuffer *FuselingView::frameBuffer(int index)
{
    if (index < 0 || index >= 4)
        return nullptr;
    return m_sharedBuffers[index];
}

void FuselingView::initializeGL()
{
    m_device = new GLDevice;
    if (!m_device->init()) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"),
                              QStringLiteral("Required OpenGL extensions are not available"), QMessageBox::Ok);
        m_glFailed = true;
        return;
    }
    m_maxBufferSide = largestBufferSide();
    createFonts();
    m_brightness = new BrightnessFilter(BrightnessFilter::NeutralGamma);
    m_brightness->initialize();
    createDrawables();
    initializeDrawables();
    m_clock.start();
    m_videoOptions = new VideoOptions;
    m_videoOptions->refresh();
    connectDrawables();
    emit glContextInitialized();
    connect(&m_idleTimer, &QTimer::timeout, this, &FuselingView::idleTimerTimeout);
    m_idleTimer.start();
}

void FuselingView::createFonts()
{
    static const char *const atlasName = "fonts/font";
    for (const FontRecipe &r : fontRecipes) {
        auto *font = new BitmapFont(atlasName, glyphTable, r.scale, r.spacing, r.border, r.outline[0],
                                    r.outline[1], r.outline[2], r.outline[3], r.outlineRadius, r.aaRadius,
                                    r.threshold);
        // A pool that has the name already keeps its font.
        if (!FontPool::instance()->add(r.name, font))
            delete font;
    }
    // The fonts draw from the atlas's texture and never read its pixels again.
    Image *atlas = ImagePool::instance()->getImage(atlasName);
    ImagePool::instance()->remove(atlas);
    delete atlas;
}

// Registration order is the order of animation, painting and input: game,
// messaging bar, HUD, menu, logo (hidden), music display, help bubbles,
// loading notice (hidden), rounds, countdown, win screen (hidden), hotkeys,
// mouse cursor (hidden).
void FuselingView::createDrawables()
{
    m_game = new GameDrawable(m_device);
    m_messaging = new GameMessagingDrawable(m_device);
    m_hud = new GameStatsDrawable(m_device);
    m_menu = new MenuDrawable(m_device);
    m_logo = new GameLogoDrawable(m_device, false);
    m_musicDisplay = new MusicPlayerDrawable(m_device);
    m_helpBubbles = new GameHelpDrawable(m_device);
    m_loading = new LoadingDrawable(m_device);
    m_rounds = new RoundsDrawable(m_device);
    m_countdown = new CountdownDrawable(m_device);
    m_winScreen = new GameWinDrawable(m_device);
    m_hotkeys = new HotkeyDrawable(m_device);
    m_mouseCursor = new MenuMouseCursor(m_device, false);
}

void FuselingView::connectDrawables()
{
    connect(m_menu, &MenuDrawable::pageChangeActive, m_mouseCursor, &MenuMouseCursor::setBusy);
    connect(m_menu, &MenuDrawable::pageChanged, m_logo, &GameLogoDrawable::pageChanged);
}

void FuselingView::resizeGL(int width, int height)
{
    resizeDrawables(width, height);
    GameSettings::VideoSettings *video = videoSettings();
    video->setWidth(width);
    video->setHeight(height);
    video->save();
}

void FuselingView::paintGL()
{
    if (m_glFailed) {
        m_device->clear();
        quitAfterFailure();
        return;
    }
    animate();
    updateFrameBuffers();
    m_frameTarget->bind(m_frameTarget->width(), m_frameTarget->height());
    m_device->clear();
    paintDrawables();
    m_frameTarget->release();
    m_device->clear();
    present();
    countFrame(now());
}

// The first paint comes from show(), before the event loop runs: a quit now
// would be lost, so the failure ends the loop as soon as it starts.
void FuselingView::quitAfterFailure()
{
    if (m_exitQueued)
        return;
    m_exitQueued = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); },
                              Qt::QueuedConnection);
}

void FuselingView::setClock(const std::function<qint64()> &elapsedMs)
{
    m_elapsedMs = elapsedMs;
}

void FuselingView::animate()
{
    const qint64 ms = m_elapsedMs ? m_elapsedMs() : m_clock.elapsed();
    advanceFrame(float(ms) / 1000.0f);
}

float FuselingView::gamma(float brightness)
{
    return BrightnessFilter::NeutralGamma - (brightness - 0.5f);
}

QSizeF FuselingView::textureCorner(const QSize &viewport, const QSize &target)
{
    // At least one copy: an empty viewport (a minimised window) has no better answer.
    const int nx = std::max(1, int(std::floor(double(viewport.width()) / target.width() + 0.5)));
    const int ny = std::max(1, int(std::floor(double(viewport.height()) / target.height() + 0.5)));
    return QSizeF(double(viewport.width()) / (target.width() * nx),
                  double(viewport.height()) / (target.height() * ny));
}

void FuselingView::present()
{
    int x = 0, y = 0, w = 0, h = 0;
    m_device->viewport(&x, &y, &w, &h);
    const float frameGamma = gamma(videoSettings()->brightness());
    // At the neutral gamma the filter gives each texel as it is. A viewport no
    // larger than the target takes one copy of it, a texel a pixel from the
    // corner, which is a copy; the letterbox's rounding makes it a row short.
    const bool oneToOne = w <= m_frameTarget->width() && h <= m_frameTarget->height();
    if (frameGamma == BrightnessFilter::NeutralGamma && oneToOne && !glIsEnabled(GL_BLEND)) {
        m_frameTarget->copyCornerToBound(x, y, w, h);
        return;
    }
    const QSizeF corner = textureCorner(QSize(w, h), QSize(m_frameTarget->width(), m_frameTarget->height()));
    m_brightness->setGamma(frameGamma);
    m_brightness->apply(m_frameTarget->colourTexture(), float(corner.width()), float(corner.height()));
}

void FuselingView::countFrame(float seconds)
{
    if (!m_showFps)
        return;
    ++m_fpsFrames;
    const float elapsed = seconds - m_fpsTime;
    if (elapsed >= 1.0f) {
        emit updateFps(float(m_fpsFrames) / elapsed);
        m_fpsFrames = 0;
        m_fpsTime = seconds;
    }
}

QSize FuselingView::sceneSize(const QSize &window, int divisor, int maximum)
{
    const int div = std::max(1, divisor);
    int w = std::min(maximum, (window.width() + div - 1) / div);
    int h = std::min(maximum, (window.height() + div - 1) / div);
    if (9 * w / 16 > h)
        w = 16 * h / 9;
    else
        h = 9 * w / 16;
    return QSize(std::max(1, w), std::max(1, h));
}

void FuselingView::updateFrameBuffers()
{
    GameSettings::VideoSettings *video = videoSettings();
    const QSize size = sceneSize(QSize(width(), height()), video->resolution(), m_maxBufferSide);
    const int samples = video->antialias();
    const bool sceneReplaced = replaceBuffer(&m_sharedBuffers[0], size, samples, 0);
    replaceBuffer(&m_frameTarget, size, 0, 0);
    replaceBuffer(&m_sharedBuffers[1], size, 0, FrameBufferDepthTexture);
    replaceBuffer(&m_sharedBuffers[2], size, 0, 0);
    // QSize's division rounds; the half-size buffer truncates.
    replaceBuffer(&m_sharedBuffers[3], QSize(size.width() / 2, size.height() / 2), 0, 0);
    // A driver granting fewer samples than asked must not cost a new buffer each frame.
    if (sceneReplaced)
        video->setAntialias(std::max(1, m_sharedBuffers[0]->samples()));
}

bool FuselingView::replaceBuffer(FrameBuffer **slot, const QSize &size, int samples, int flags)
{
    if (samples > 1 && (flags & FrameBufferDepthTexture))
        qWarning("FuselingView::replaceBuffer: Depth texture is only available for non multisampled framebuffers!");
    const QSize made = size.expandedTo(QSize(1, 1));
    if (*slot && !(*slot)->differs(made.width(), made.height(), samples))
        return false;
    delete *slot;
    *slot = new FrameBuffer(made.width(), made.height(), samples, flags);
    return true;
}

bool FuselingView::passesKeyFilter(int key, const QString &text)
{
    const KeyboardMapper *keys = KeyboardMapper::instance();
    if (keys->isMappable(key))
        return text.isEmpty() || text == QLatin1String("?") || !keys->isUnprintableText(text);
    return text == QLatin1String("?");
}

bool FuselingView::hotkeysVisible() const
{
    return m_hotkeys && m_hotkeys->isVisible();
}

void FuselingView::keyPressEvent(QKeyEvent *event)
{
    // A key while the hotkey sheet is up only takes it away.
    if (m_hotkeys && m_hotkeys->isShowing()) {
        if (event->key() != Qt::Key_F1)
            m_hotkeys->setVisible(false);
        restartIdleTimer(true);
        return;
    }
    if (passesKeyFilter(event->key(), event->text()))
        deliverKeyPress(event);
    restartIdleTimer(true);
}

void FuselingView::keyReleaseEvent(QKeyEvent *event)
{
    if (passesKeyFilter(event->key(), event->text()))
        deliverKeyRelease(event);
}

void FuselingView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || hotkeysVisible())
        return;
    deliverMousePress(event->position().toPoint(), int(event->button()));
    restartIdleTimer(true);
}

void FuselingView::mouseMoveEvent(QMouseEvent *event)
{
    stopIdleTimer();
    startIdleTimer();
    deliverMouseMove(event->position().toPoint());
}

void FuselingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (hotkeysVisible()) {
        m_hotkeys->setVisible(false);
        restartIdleTimer(true);
        return;
    }
    deliverMouseRelease(event);
}

void FuselingView::wheelEvent(QWheelEvent *event)
{
    deliverWheel(event);
}

void FuselingView::setIdle(bool idle)
{
    m_idle = idle;
}

void FuselingView::stopIdleTimer()
{
    if (m_idleTimer.isActive())
        m_idleTimer.stop();
}

void FuselingView::startIdleTimer()
{
    if (!hotkeysVisible())
        m_idleTimer.start();
}

void FuselingView::restartIdleTimer(bool clickedOrKeyPressed)
{
    stopIdleTimer();
    startIdleTimer();
    // Input during the countdown does not end the demo.
    if (m_idle && clickedOrKeyPressed && GameStateMachine::instance()->getState() != Constants::GameActive) {
        m_idle = false;
        emit idle(false);
    }
}

void FuselingView::restartIdleTimer()
{
    restartIdleTimer(true);
}

void FuselingView::idleTimerTimeout()
{
    m_idle = true;
    emit idle(true);
}

// The menu side goes, then HUD, messaging bar and game come up, in this order.
void FuselingView::showGame()
{
    m_menu->setVisible(false);
    m_mouseCursor->setVisible(false);
    m_helpBubbles->setVisible(false);
    m_winScreen->setVisible(false);
    m_logo->setVisible(false);
    m_musicDisplay->setVisible(true);
    m_musicDisplay->setInGame(true);
    m_hud->setVisible(true);
    m_messaging->setVisible(true);
    m_game->setVisible(true);
}

// The menu side comes up.
void FuselingView::showMenuShowEnableMenu()
{
    m_musicDisplay->setVisible(true);
    m_musicDisplay->setInGame(false);
    m_helpBubbles->setVisible(true);
    m_menu->setVisible(true);
    m_logo->setVisible(true);
    m_mouseCursor->setVisible(true);
}

// The game side goes.
void FuselingView::showMenuDisableGame()
{
    m_game->setVisible(false);
    m_messaging->setVisible(false);
    m_hud->setVisible(false);
    m_winScreen->setVisible(false);
}

void FuselingView::showMenu()
{
    showMenuDisableGame();
    showMenuShowEnableMenu();
}

// The results screen stays up meanwhile; the game drawable is cleared at the same time.
void FuselingView::showMenuWithDelay()
{
    FrameTimer::singleShot(7000, this, SLOT(hideGameAfterMenuShownStep1()));
    FrameTimer::singleShot(7000, m_game, SLOT(clear()));
}

// The game side goes once the menu has faded in. Until then no help bubble
// starts: its body slides in alone and would stand over the results as an
// empty box. A menu that is in already sends no signal to wait for.
void FuselingView::hideGameAfterMenuShownStep1()
{
    showMenuShowEnableMenu();
    m_helpBubbles->setHeld(m_menu->menuAlpha() < 1.0f);
    connect(m_menu, &MenuDrawable::visible, this, &FuselingView::hideGameAfterMenuShownStep2);
}

void FuselingView::hideGameAfterMenuShownStep2(bool visible)
{
    if (visible)
        showMenuDisableGame();
    m_helpBubbles->setHeld(false);
    disconnect(m_menu, &MenuDrawable::visible, this, &FuselingView::hideGameAfterMenuShownStep2);
}

void FuselingView::updateFullscreen()
{
    const bool fullscreen = videoSettings()->fullscreen();
    if (fullscreen && !isFullScreen())
        showFullScreen();
    else if (!fullscreen && isFullScreen())
        showNormal();
}
