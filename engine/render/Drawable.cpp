/*
 * Ties registration to the object's lifetime; the guarded pointer turns null if the main drawable
 * dies first, which skips the removal.
 */
#include "engine/render/Drawable.h"

#include "engine/render/MainDrawable.h"

Drawable::Drawable(RenderDevice *device, bool visible)
    : m_device(device)
    , m_visible(visible)
    , m_owner(MainDrawable::instance())
{
    if (m_owner)
        m_owner->addDrawable(this);
}

Drawable::~Drawable()
{
    if (m_owner)
        m_owner->removeDrawable(this);
}
