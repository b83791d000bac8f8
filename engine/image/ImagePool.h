#pragma once

#include "engine/core/Singleton.h"

#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

class Image;

// Process-wide cache of images by name, owning what it loads. The GUI thread
// and the level loading thread both use it, so every operation takes the lock;
// it is recursive because loading releases pixels, which calls remove().
class ImagePool : public QObject, public Singleton<ImagePool>
{
    Q_OBJECT

public:
    static ImagePool *instance();

    ~ImagePool() override;

    Image *getImage(const char *name);
    void remove(Image *image);

private:
    ImagePool() = default;

    QRecursiveMutex m_mutex;
    QMap<QString, Image *> m_images;
};
