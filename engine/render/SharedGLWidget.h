#pragma once

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLWidget;
class QThread;

// A GL context that shares textures, buffers and programs with the main
// drawable's, on an offscreen surface made on the GUI thread, for a second
// thread's GL work. Qt lets a context become current only on its own thread,
// so the context is lent: the GUI thread calls moveToThread before the work,
// the worker calls makeCurrent, does its GL work and doneCurrent, which hands
// the context back to the GUI thread.
class SharedGLWidget
{
public:
    explicit SharedGLWidget(QOpenGLWidget *main);
    ~SharedGLWidget();

    SharedGLWidget(const SharedGLWidget &) = delete;
    SharedGLWidget &operator=(const SharedGLWidget &) = delete;

    // GUI thread, once the main drawable's context exists; false without it.
    bool moveToThread(QThread *thread);
    bool makeCurrent();
    void doneCurrent();
    QOpenGLContext *context() const;

private:
    bool createContext();

    QOpenGLWidget *m_main;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
};
