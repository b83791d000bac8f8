#pragma once

#include "engine/render/GlobalTime.h"

#include <QList>
#include <QOpenGLWidget>

class Drawable;
class FrameBuffer;
class SharedGLWidget;

// The base of the game window: the GL widget that owns the list of drawables,
// is the frame clock and runs the frame contract's loops, which a window calls
// from its own GL and input handlers:
//   initializeGL: initializeDrawables() once the device and the drawables exist;
//   each frame: advanceFrame(t) (clock, timer tick, animation), then clear its
//     frame target and paint into it with paintDrawables();
//   resizeGL: resizeDrawables(w, h).
// The default input handlers deliver to the visible drawables; a window with
// rules of its own overrides them and calls the deliver functions.
class MainDrawable : public QOpenGLWidget, public GlobalTime
{
    Q_OBJECT

public:
    MainDrawable(QWidget *parent, const QSurfaceFormat &format);
    ~MainDrawable() override;

    // The default format with a 24-bit depth and an 8-bit stencil buffer.
    static QSurfaceFormat defaultSurfaceFormat();
    static MainDrawable *instance();

    // The window's shared off-screen targets; null for an unknown index.
    virtual FrameBuffer *frameBuffer(int index) = 0;
    // One frame's clock advance, timer tick and drawable animation.
    virtual void animate() = 0;

    float now() const override;
    void setTime(float seconds);
    SharedGLWidget *sharedWidget() const;

    void addDrawable(Drawable *drawable);
    void removeDrawable(Drawable *drawable);
    const QList<Drawable *> &drawables() const;

    void initializeDrawables();
    void advanceFrame(float seconds);
    void paintDrawables();
    // While the drawables paint: whether this one paints first, so that the
    // bound frame target holds nothing but the clear until it draws there.
    bool paintsFirst(const Drawable *drawable) const;
    void resizeDrawables(int width, int height);

    void deliverMousePress(const QPoint &position, int button);
    void deliverMouseMove(const QPoint &position);
    void deliverMouseRelease(QMouseEvent *event);
    void deliverWheel(QWheelEvent *event);
    void deliverKeyPress(QKeyEvent *event);
    void deliverKeyRelease(QKeyEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QPoint toVirtual(const QPoint &position) const;
    template <class F>
    void forVisible(F deliver);

    QList<Drawable *> m_drawables;
    const Drawable *m_paintingFirst;
    SharedGLWidget *m_sharedWidget;
    float m_time;

    static MainDrawable *s_instance;
};
