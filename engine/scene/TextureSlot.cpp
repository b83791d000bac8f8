/*
 * Scale and flag start at 1 and have no setters.
 */
#include "engine/scene/TextureSlot.h"

TextureSlot::TextureSlot(const String &name)
    : ObjectName(name)
    , m_scale(1.0f)
    , m_flag(1)
{
}
