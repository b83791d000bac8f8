/*
 * Passes frames, resizes and input from one OpenGL widget to a list of drawables. Qt's events go
 * through the deliver methods, which map press and move positions to a 1920 by 1080 space and call
 * the visible drawables in list order. A frame is advanced first, which sets the time, updates the
 * timers and animates, and then painted. Initialising and resizing reach hidden drawables too.
 */
#include "engine/render/MainDrawable.h"

#include "engine/render/Drawable.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SharedGLWidget.h"
#include "engine/render/TimerHandler.h"

#include <QMouseEvent>

MainDrawable *MainDrawable::s_instance = nullptr;

MainDrawable::MainDrawable(QWidget *parent, const QSurfaceFormat &format)
    : QOpenGLWidget(parent)
    , m_paintingFirst(nullptr)
    , m_sharedWidget(nullptr)
    , m_time(0.0f)
{
    // The format must be set before the widget creates its context; later changes have no effect.
    setFormat(format);
    setCursor(Qt::BlankCursor);
    s_instance = this;
    m_sharedWidget = new SharedGLWidget(this);
}

MainDrawable::~MainDrawable()
{
    // Deleted here, while this object's members still exist, and not left to the base destructors.
    delete m_sharedWidget;
    if (s_instance == this)
        s_instance = nullptr;
}

QSurfaceFormat MainDrawable::defaultSurfaceFormat()
{
    // Asking for a version here would give a core profile without the fixed function.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

MainDrawable *MainDrawable::instance()
{
    return s_instance;
}

float MainDrawable::now() const
{
    return m_time;
}

void MainDrawable::setTime(float seconds)
{
    m_time = seconds;
}

SharedGLWidget *MainDrawable::sharedWidget() const
{
    return m_sharedWidget;
}

void MainDrawable::addDrawable(Drawable *drawable)
{
    m_drawables.append(drawable);
}

void MainDrawable::removeDrawable(Drawable *drawable)
{
    m_drawables.removeAll(drawable);
}

const QList<Drawable *> &MainDrawable::drawables() const
{
    return m_drawables;
}

template <class F>
void MainDrawable::forVisible(F deliver)
{
    // A copy: a drawable may create or delete drawables while it is called.
    const QList<Drawable *> drawables = m_drawables;
    for (Drawable *drawable : drawables) {
        // The list is searched before the pointer is used, because an earlier call may have
        // removed and deleted this drawable. One added during the loop waits for the next
        // delivery.
        if (m_drawables.contains(drawable) && drawable->isVisible())
            deliver(drawable);
    }
}

void MainDrawable::initializeDrawables()
{
    const QList<Drawable *> drawables = m_drawables;
    for (Drawable *drawable : drawables)
        drawable->initialize();
}

void MainDrawable::advanceFrame(float seconds)
{
    // The time is set first, so that timers and animations reading now() get this frame's time.
    setTime(seconds);
    TimerHandler::instance()->update();
    // Animation time runs in steps of 16 ms, 62.5 to the second: 2 seconds become 125.
    const float t = seconds * 62.5f;
    forVisible([t](Drawable *drawable) { drawable->animate(t); });
}

void MainDrawable::paintDrawables()
{
    bool first = true;
    forVisible([this, &first](Drawable *drawable) {
        // Of three visible drawables only the first is marked during its paint(); the mark is null
        // while the other two paint.
        m_paintingFirst = first ? drawable : nullptr;
        first = false;
        drawable->paint();
    });
    m_paintingFirst = nullptr;
}

bool MainDrawable::paintsFirst(const Drawable *drawable) const
{
    // Outside painting the mark is null, so without the null test a null drawable would count as
    // first.
    return drawable && drawable == m_paintingFirst;
}

void MainDrawable::resizeDrawables(int width, int height)
{
    // The device is resized first, so that drawables asking it for its size in resize() find the
    // new one.
    if (RenderDevice *device = RenderDevice::instance())
        device->resize(width, height);
    const QList<Drawable *> drawables = m_drawables;
    for (Drawable *drawable : drawables)
        drawable->resize();
}

QPoint MainDrawable::toVirtual(const QPoint &position) const
{
    int x = position.x();
    int y = position.y();
    // Without a device the position stays in widget coordinates.
    if (RenderDevice *device = RenderDevice::instance())
        device->mapToVirtual(&x, &y, 1920, 1080);
    return QPoint(x, y);
}

void MainDrawable::deliverMousePress(const QPoint &position, int button)
{
    const QPoint p = toVirtual(position);
    forVisible([&](Drawable *drawable) { drawable->mousePressed(p.x(), p.y(), button); });
}

void MainDrawable::deliverMouseMove(const QPoint &position)
{
    const QPoint p = toVirtual(position);
    forVisible([&](Drawable *drawable) { drawable->mouseMoved(p.x(), p.y()); });
}

void MainDrawable::deliverMouseRelease(QMouseEvent *event)
{
    // The event is passed on as it came, so its position is in widget coordinates, unlike those of
    // presses and moves.
    forVisible([event](Drawable *drawable) { drawable->mouseReleased(event); });
}

void MainDrawable::deliverWheel(QWheelEvent *event)
{
    forVisible([event](Drawable *drawable) { drawable->wheelEvent(event); });
}

void MainDrawable::deliverKeyPress(QKeyEvent *event)
{
    forVisible([event](Drawable *drawable) { drawable->keyPressEvent(event); });
}

void MainDrawable::deliverKeyRelease(QKeyEvent *event)
{
    forVisible([event](Drawable *drawable) { drawable->keyReleaseEvent(event); });
}

void MainDrawable::mousePressEvent(QMouseEvent *event)
{
    // The position is fractional and is rounded to whole pixels before it is mapped.
    deliverMousePress(event->position().toPoint(), int(event->button()));
}

void MainDrawable::mouseMoveEvent(QMouseEvent *event)
{
    deliverMouseMove(event->position().toPoint());
}

void MainDrawable::mouseReleaseEvent(QMouseEvent *event)
{
    deliverMouseRelease(event);
}

void MainDrawable::wheelEvent(QWheelEvent *event)
{
    deliverWheel(event);
}

void MainDrawable::keyPressEvent(QKeyEvent *event)
{
    deliverKeyPress(event);
}

void MainDrawable::keyReleaseEvent(QKeyEvent *event)
{
    deliverKeyRelease(event);
}
