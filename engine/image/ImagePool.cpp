/*
 * Serves each name from one cached Image, loading it on the first request, and deletes the cached
 * images along with the pool.
 */
#include "engine/image/ImagePool.h"

#include "engine/image/Image.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex creationMutex;
}

ImagePool *ImagePool::instance()
{
    if (ImagePool *pool = registered())
        return pool;
    QMutexLocker lock(&creationMutex);
    // Checked again under the lock, as another thread may have created the pool in between.
    if (!registered())
        new ImagePool();
    return registered();
}

ImagePool::~ImagePool()
{
    // Emptied before the deletes, because an image's destructor can call remove(), which would
    // erase from the map being walked.
    QMap<QString, Image *> images;
    {
        QMutexLocker lock(&m_mutex);
        images.swap(m_images);
    }
    for (Image *image : std::as_const(images))
        delete image;
}

Image *ImagePool::getImage(const char *name)
{
    QMutexLocker lock(&m_mutex);
    const QString key = QString::fromLatin1(name);
    if (Image *image = m_images.value(key, nullptr))
        return image;
    Image *image = new Image(name);
    m_images.insert(key, image);
    return image;
}

void ImagePool::remove(Image *image)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_images.begin(); it != m_images.end();) {
        if (it.value() == image)
            it = m_images.erase(it);
        else
            ++it;
    }
}
