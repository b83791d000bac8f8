#pragma once

#include <QPointer>

class MainDrawable;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class RenderDevice;

// The base of everything drawn. Registered with the main drawable from
// construction to destruction, visible or not; the main drawable animates,
// paints and feeds input to the visible ones.
class Drawable
{
public:
    Drawable(RenderDevice *device, bool visible);
    virtual ~Drawable();

    Drawable(const Drawable &) = delete;
    Drawable &operator=(const Drawable &) = delete;

    // Creates GL resources; called once, visible or not.
    virtual void initialize() = 0;
    virtual void paint() = 0;
    // The window size changed; ask the device for it.
    virtual void resize() {}
    // t is the frame time x 62.5.
    virtual void animate(float t) { (void)t; }
    // Coordinates in the 1920 x 1080 virtual screen.
    virtual void mousePressed(int x, int y, int button) { (void)x, (void)y, (void)button; }
    virtual void mouseMoved(int x, int y) { (void)x, (void)y; }
    virtual void mouseReleased(QMouseEvent *event) { (void)event; }
    virtual void wheelEvent(QWheelEvent *event) { (void)event; }
    virtual void keyPressEvent(QKeyEvent *event) { (void)event; }
    virtual void keyReleaseEvent(QKeyEvent *event) { (void)event; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    virtual bool isVisible() const { return m_visible; }

protected:
    RenderDevice *m_device;

private:
    bool m_visible;
    QPointer<MainDrawable> m_owner;
};
