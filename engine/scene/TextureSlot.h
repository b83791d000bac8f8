#pragma once

#include "engine/core/ObjectName.h"

// A texture a material names in its chunk; only the image name is read.
class TextureSlot : public ObjectName
{
public:
    explicit TextureSlot(const String &name = String());

    float scale() const { return m_scale; }
    int flag() const { return m_flag; }

private:
    float m_scale;
    int m_flag;
};
