/*
 * Gives another thread a GL context that shares objects with the main widget's, current on an
 * off-screen surface. The order is moveToThread from the owning thread, then makeCurrent and
 * doneCurrent on the target thread.
 */
#include "engine/render/SharedGLWidget.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QThread>

SharedGLWidget::SharedGLWidget(QOpenGLWidget *main)
    : m_main(main)
    , m_surface(new QOffscreenSurface)
{
    m_surface->setFormat(main->format());
    m_surface->create();
}

SharedGLWidget::~SharedGLWidget() = default;

bool SharedGLWidget::createContext()
{
    if (m_context)
        return true;
    // The widget has no context until it is initialized; failing here stores nothing, so a later
    // call can try again.
    QOpenGLContext *share = m_main->context();
    if (!share)
        return false;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(share->format());
    context->setShareContext(share);
    if (!context->create())
        return false;
    m_context = std::move(context);
    return true;
}

bool SharedGLWidget::moveToThread(QThread *thread)
{
    if (!createContext())
        return false;
    m_context->moveToThread(thread);
    return true;
}

bool SharedGLWidget::makeCurrent()
{
    return m_context && m_context->makeCurrent(m_surface.get());
}

void SharedGLWidget::doneCurrent()
{
    if (!m_context)
        return;
    m_context->doneCurrent();
    // Only the thread a context lives in can push it elsewhere, and not while it is current. Going
    // back to the application's thread lets that thread move it again.
    if (m_context->thread() == QThread::currentThread())
        m_context->moveToThread(QCoreApplication::instance()->thread());
}

QOpenGLContext *SharedGLWidget::context() const
{
    return m_context.get();
}
