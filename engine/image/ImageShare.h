#pragma once

#include <QMap>
#include <QString>

class Image;

// While one is open on a thread, images loaded by name on that thread share one
// decoded picture per name. A load names the same files many times, and its
// search paths fix which file a name is; the pictures live on in their copies
// once the share closes, so nothing outlasts the load that used it.
class ImageShare
{
public:
    ImageShare();
    ~ImageShare();
    ImageShare(const ImageShare &) = delete;
    ImageShare &operator=(const ImageShare &) = delete;

    // A new image of the name: a copy of the open share's picture, or loaded on
    // its own when this thread has no share open.
    static Image *load(const char *name);

private:
    Image *picture(const char *name);

    ImageShare *m_outer;
    QMap<QString, Image *> m_pictures;
};
