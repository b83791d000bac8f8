#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>

// Another context of a context's share group on an offscreen surface of its own,
// as the toolkit's compositing context is between frames.
class GroupContext
{
public:
    explicit GroupContext(QOpenGLContext *member);

    // Makes it current on the calling thread; false when it cannot be made.
    bool makeCurrent();
    void doneCurrent() { m_context.doneCurrent(); }
    QOpenGLContext &context() { return m_context; }

private:
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    bool m_created = false;
};
