/*
 * Loads an image through Qt, converts it to RGBA and uploads it, leaving the new texture bound so
 * that callers can set further parameters.
 */
#include "game/effects/ImageTexture.h"

#include "engine/render/RenderDevice.h"

#include <QImage>
#include <QString>

#include <GL/gl.h>

namespace ImageTexture {

unsigned bind(const QString &path)
{
    const QImage image(path);
    if (image.isNull())
        return 0;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const GLuint id = GLuint(RenderDevice::instance()->genTexture());
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // QImage starts each row on a four-byte boundary, which is what this setting expects.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
        rgba.constBits());
    return id;
}

} // namespace ImageTexture
