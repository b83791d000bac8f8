/*
 * Creates a second context that shares textures and other GL objects with an existing one, for
 * tests.
 */
#include "GroupContext.h"

GroupContext::GroupContext(QOpenGLContext *member)
{
    m_surface.setFormat(member->format());
    m_surface.create();
    m_context.setFormat(member->format());
    m_context.setShareContext(member);
    m_created = m_context.create();
}

bool GroupContext::makeCurrent()
{
    return m_created && m_context.makeCurrent(&m_surface);
}
