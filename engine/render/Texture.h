#pragma once

#include "engine/core/Referenced.h"

// A shared handle to one GL texture: copies share the id and a use counter.
// The GL texture is never deleted here: when the last holder outside the
// pool's cache lets go, the id is queued in TexturePool for deletion.
class Texture : public Referenced
{
public:
    Texture();
    // Wraps a GL texture made elsewhere.
    explicit Texture(unsigned id);
    Texture(const Texture &other);
    ~Texture() override;
    Texture &operator=(const Texture &other);

    unsigned id() const { return m_id; }

private:
    friend class TexturePool;

    unsigned m_id;
};
