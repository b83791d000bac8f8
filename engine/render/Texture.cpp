#include "engine/render/Texture.h"

#include "engine/render/TexturePool.h"

#include <mutex>

Texture::Texture()
    : m_id(0)
{
}

Texture::Texture(unsigned id)
    : m_id(id)
{
}

Texture::Texture(const Texture &other)
    : Referenced(other)
    , m_id(other.m_id)
{
}

Texture::~Texture()
{
    if (m_id == 0)
        return;
    // The holder count may only be read and dropped under the pool's lock, or
    // the other thread could copy this texture out of the cache in between.
    TexturePool *pool = TexturePool::instance();
    std::lock_guard<std::recursive_mutex> lock(pool->mutex());
    // This holder and possibly the cache's copy are all that is left.
    if (refCount() <= 2)
        pool->release(this);
    release();
}

Texture &Texture::operator=(const Texture &other)
{
    if (&other == this)
        return *this;
    TexturePool *pool = TexturePool::instance();
    std::lock_guard<std::recursive_mutex> lock(pool->mutex());
    // As in the destructor: the cache's copy does not keep a texture alive.
    if (m_id != 0 && refCount() <= 2)
        pool->release(this);
    release();
    share(other);
    m_id = other.m_id;
    return *this;
}
