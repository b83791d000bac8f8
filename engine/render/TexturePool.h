#pragma once

#include "engine/core/Array.h"
#include "engine/core/Singleton.h"
#include "engine/render/Texture.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <mutex>

class Image;

// The process-wide cache of textures by image name, and the GL ids of released
// textures until deleting them is safe. The GUI thread and the level loading
// thread both use it: one recursive lock covers the cache, the pending ids and
// the releasing flag, and Texture takes it around its holder count. (A standard
// mutex, so that ThreadSanitizer sees it.)
class TexturePool : public QObject, public Singleton<TexturePool>
{
    Q_OBJECT

public:
    static TexturePool *instance();

    // The shared texture of the image name; the first request decides the flags.
    // A null name gives an empty texture.
    Texture getTexture(const char *name, int flags);
    // The shared texture of the name, made from image when the name is not cached yet;
    // a null name gives an empty texture.
    Texture getTexture(const char *name, const Image &image, int flags);
    // A new, uncached texture of the image's pixels.
    Texture createTexture(const Image &image, int flags);
    // Deletes the queued ids through the render device, last queued first.
    void deletePendingTextures();

private:
    friend class Texture;

    TexturePool() = default;

    std::recursive_mutex &mutex() { return m_mutex; }
    // Called by a texture about to lose its last holder outside the cache.
    void release(Texture *texture);

    std::recursive_mutex m_mutex;
    QMap<QString, Texture> m_cache;
    Array<unsigned> m_pending;
    bool m_releasing = false;
};
