#include "engine/image/ImageShare.h"

#include "engine/image/Image.h"

namespace {
// Each thread's innermost open share; the other thread never sees it, so it needs no lock.
thread_local ImageShare *open = nullptr;
}

ImageShare::ImageShare()
    : m_outer(open)
{
    open = this;
}

ImageShare::~ImageShare()
{
    open = m_outer;
    qDeleteAll(m_pictures);
}

Image *ImageShare::load(const char *name)
{
    return open ? new Image(*open->picture(name)) : new Image(name);
}

Image *ImageShare::picture(const char *name)
{
    const QString key = QString::fromLatin1(name);
    Image *&picture = m_pictures[key];
    if (!picture)
        picture = new Image(name);
    return picture;
}
