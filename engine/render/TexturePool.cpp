/*
 * Hands out one shared texture per name and gathers the ids of textures no longer held. A Texture
 * losing its last outside holder calls release, which drops the cache's copy and queues the id;
 * deletePendingTextures later empties the queue.
 */
#include "engine/render/TexturePool.h"

#include "engine/image/Image.h"
#include "engine/render/RenderDevice.h"

TexturePool *TexturePool::instance()
{
    // Both threads may ask first; the pool lives until the process ends.
    static TexturePool *const pool = new TexturePool();
    return pool;
}

Texture TexturePool::getTexture(const char *name, int flags)
{
    if (!name)
        return Texture();
    // The lock is held over lookup, loading and insertion, so two threads asking for the same new
    // name cannot both miss the cache and make two textures.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QString key = QString::fromLatin1(name);
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return cached.value();
    const Image image(name);
    const Texture texture = createTexture(image, flags);
    m_cache.insert(key, texture);
    return texture;
}

Texture TexturePool::getTexture(const char *name, const Image &image, int flags)
{
    if (!name)
        return Texture();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QString key = QString::fromLatin1(name);
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return cached.value();
    const Texture texture = createTexture(image, flags);
    m_cache.insert(key, texture);
    return texture;
}

Texture TexturePool::createTexture(const Image &image, int flags)
{
    const int id = RenderDevice::instance()->createTexture(image.scanline(0), image.width(), image.height(), flags);
    return Texture(unsigned(id));
}

void TexturePool::deletePendingTextures()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    while (m_pending.count() > 0) {
        const unsigned id = m_pending[m_pending.count() - 1];
        m_pending.removeAll(id);
        RenderDevice::instance()->deleteTexture(int(id));
    }
}

void TexturePool::release(Texture *texture)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Erasing the cache's copy below runs Texture's destructor, which calls release again on this
    // thread: the recursive lock lets it in and the flag turns it back.
    if (m_releasing)
        return;
    m_releasing = true;
    const unsigned id = texture->id();
    bool erased = false;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it.value().id() == id) {
            // Destroys the cache's copy, whose own release returns at once.
            it = m_cache.erase(it);
            erased = true;
        } else {
            ++it;
        }
    }
    // With nothing erased, a count of 1 means an uncached texture in its sole holder's hands; a
    // count of 2 means another holder still uses the id, so it must not be queued.
    if (erased || texture->refCount() == 1)
        m_pending.append(id);
    m_releasing = false;
}
