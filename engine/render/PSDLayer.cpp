/*
 * Turns a layer record into a GL quad: the constructor copies the pixels and fills the vertex and
 * index buffers, while the texture waits for the first textureId call, normally made by draw. Two
 * pending flags carry that delay: buildTexture uses up the pixel copy and raises the mipmap flag,
 * which the same textureId call then clears. Position is read from the record at each draw, but
 * the quad's size and opacity stay as they were at construction.
 */
#include "engine/render/PSDLayer.h"

#include "engine/image/Image.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"

#include <cstring>

namespace {
// Four vertices of five floats, x y z u v: 4 * 5 * 4 = 80 bytes, 20 per vertex, with u v after the
// 12 bytes of position. Six 16-bit indices make 12 bytes.
constexpr int VertexBytes = 80;
constexpr int IndexBytes = 12;
constexpr int Stride = 20;
constexpr int TexCoordOffset = 12;
}

PSDLayer::PSDLayer()
    : m_layer(nullptr)
    , m_width(0)
    , m_height(0)
    , m_pad(false)
    , m_texturePending(false)
    , m_mipmapsPending(false)
    , m_vertexBuffer(0)
    , m_indexBuffer(0)
    , m_red(1.0f)
    , m_green(1.0f)
    , m_blue(1.0f)
    , m_opacity(0.0f)
    , m_uMax(1.0f)
    , m_vMax(1.0f)
{
}

PSDLayer::PSDLayer(PSDLayerRecord *layer, float z, bool pad)
    : m_layer(layer)
    , m_pixels(layer->image() ? std::make_unique<Image>(*layer->image()) : nullptr)
    , m_width(layer->width())
    , m_height(layer->height())
    , m_pad(pad)
    , m_texturePending(true)
    , m_mipmapsPending(false)
    , m_vertexBuffer(0)
    , m_indexBuffer(0)
    , m_red(1.0f)
    , m_green(1.0f)
    , m_blue(1.0f)
    , m_opacity(float(layer->opacity()) / 255.0f)
    , m_uMax(1.0f)
    , m_vMax(1.0f)
{
    // Only the buffers are made here. They use m_uMax and m_vMax, so those must be set first.
    buildBuffers(z);
}

PSDLayer::~PSDLayer()
{
    RenderDevice *device = RenderDevice::instance();
    // A default-constructed quad has no buffers, and its ids are still 0.
    if (m_vertexBuffer)
        device->deleteBuffer(m_vertexBuffer);
    if (m_indexBuffer)
        device->deleteBuffer(m_indexBuffer);
}

void PSDLayer::buildTexture() const
{
    const int flags = TextureLinear | TextureMipmaps | TextureClamp | TextureMipmapsLater;
    // Set before either return below, so both ways of making the texture leave the chain for
    // textureId to build.
    m_mipmapsPending = true;
    // The pixels are only needed until they are in the texture.
    const std::unique_ptr<Image> source = std::move(m_pixels);
    // At the layer's own size both copying and resampling give the image's own pixels.
    if (source && source->width() == m_width && source->height() == m_height) {
        m_texture = TexturePool::instance()->createTexture(*source, flags);
        return;
    }
    // The texture takes the size recorded at construction, whatever size the image has.
    Image image(m_width, m_height);
    if (source) {
        if (m_pad)
            image.copyFrom(0, 0, *source, 1);
        else
            image.scaleFrom(*source);
    }
    m_texture = TexturePool::instance()->createTexture(image, flags);
}

void PSDLayer::buildBuffers(float z)
{
    RenderDevice *device = RenderDevice::instance();
    const float w = float(m_layer->width());
    const float h = float(m_layer->height());
    // The origin is the layer's corner, where u and v are 0; draw moves it into place. A 200 x 100
    // layer spans (0, 0) to (200, 100).
    const float vertices[20] = {
        0, 0, z, 0, 0,
        0, h, z, 0, m_vMax,
        w, 0, z, m_uMax, 0,
        w, h, z, m_uMax, m_vMax,
    };
    m_vertexBuffer = device->createVertexBuffer(VertexBytes, false);
    if (void *mapped = device->mapVertexBuffer(m_vertexBuffer, 0)) {
        std::memcpy(mapped, vertices, VertexBytes);
        device->unmapVertexBuffer(m_vertexBuffer);
    }
    // The triangles share the edge from 1 to 2, and this order gives both the same winding, so
    // culling treats them alike.
    const unsigned short indices[6] = {0, 1, 2, 1, 3, 2};
    m_indexBuffer = device->createIndexBuffer(IndexBytes, false);
    if (void *mapped = device->mapIndexBuffer(m_indexBuffer, 0)) {
        std::memcpy(mapped, indices, IndexBytes);
        device->unmapIndexBuffer(m_indexBuffer);
    }
}

void PSDLayer::draw(float x, float y, float alpha)
{
    if (!m_layer)
        return;
    // A record opacity of 128 with a fade of 0.5 gives 128 / 255 * 0.5, about 0.25.
    glColor4f(m_red, m_green, m_blue, m_opacity * alpha);
    glPushMatrix();
    glTranslatef(float(m_layer->left) + x, float(m_layer->top) + y, 0.0f);
    // The first draw makes the texture here, before any of the quad's buffers are bound.
    glBindTexture(GL_TEXTURE_2D, textureId());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(m_vertexBuffer));
    // With a buffer bound, the pointer arguments are byte offsets into it, so the bind has to come
    // before them.
    glVertexPointer(3, GL_FLOAT, Stride, nullptr);
    glTexCoordPointer(2, GL_FLOAT, Stride, reinterpret_cast<const void *>(TexCoordOffset));
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(m_indexBuffer));
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

unsigned PSDLayer::textureId() const
{
    // Order matters: buildTexture raises the mipmap flag tested next, so one call makes both.
    // Later calls only return the id.
    if (m_texturePending) {
        m_texturePending = false;
        buildTexture();
    }
    if (m_mipmapsPending) {
        m_mipmapsPending = false;
        RenderDevice::instance()->buildMipmaps(int(m_texture.id()));
    }
    return m_texture.id();
}

void PSDLayer::setColor(float red, float green, float blue)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
}

bool PSDLayer::isOpaque() const
{
    // Asks the record's image, not the quad's copy, so a record without an image counts as not
    // opaque. The fade given to draw is not considered.
    const Image *image = m_layer ? m_layer->image() : nullptr;
    // Another size is padded or resampled into the texture; not looked into.
    if (!image || m_layer->opacity() != 255 || image->width() != m_layer->width()
        || image->height() != m_layer->height())
        return false;
    return m_layer->isOpaque();
}

int PSDLayer::getWidth() const
{
    return m_layer ? m_layer->width() : 0;
}

int PSDLayer::getHeight() const
{
    return m_layer ? m_layer->height() : 0;
}

int PSDLayer::getLeft() const
{
    return m_layer ? m_layer->left : 0;
}

int PSDLayer::getTop() const
{
    return m_layer ? m_layer->top : 0;
}
