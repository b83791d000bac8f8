/*
 * Draws geometries from vertex and index buffers with one GLSL program loaded from a pair of
 * files. The constructor fixes a table of names, createShader fills in the location beside each
 * name, and bind and drawBuffers look them up there. uploadGeometry packs a geometry into buffers
 * of the material's one vertex layout, and draw goes through the buffer list between bind and
 * unbind. prepareFrame has to come before draw, because the eye position is worked out from the
 * view matrix it stores.
 */
#include "engine/materials/ShadedMaterial.h"

#include "engine/core/String.h"
#include "engine/image/Image.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/GpuBuffers.h"
#include "engine/scene/TextureSlot.h"

#include <cstring>
#include <string>

ShadedMaterial::ShadedMaterial(SceneGraph *graph, int type, const char *programName, VertexLayout::Kind layout,
                               std::initializer_list<const char *> samplers,
                               std::initializer_list<const char *> uniforms)
    : Material(graph, type)
    , m_programName(programName)
    , m_program(0)
    , m_layout(layout)
    , m_names(samplers)
    , m_samplerCount(int(samplers.size()))
{
    // Samplers stay at the front, so an index below m_samplerCount is at once a name's place, its
    // texture unit and its place in m_textures.
    m_names.insert(m_names.end(), uniforms.begin(), uniforms.end());
    m_locations.assign(m_names.size(), -1);
}

// Each material builds a program of its own and deletes it with itself.
ShadedMaterial::~ShadedMaterial()
{
    if (RenderDevice *device = RenderDevice::instance())
        device->deleteProgram(m_program);
}

void ShadedMaterial::createShader()
{
    const std::string name(m_programName);
    RenderDevice *device = RenderDevice::instance();
    m_program = device->loadShader((name + "-vert.glsl").c_str(), (name + "-frag.glsl").c_str());
    // Without a program the locations all stay -1, and bind then sets no sampler uniforms.
    if (!m_program)
        return;
    device->useShader(m_program);
    for (size_t i = 0; i < m_names.size(); ++i)
        m_locations[i] = device->uniformLocation(m_names[i]);
    device->useShader(0);
}

int ShadedMaterial::location(const char *name) const
{
    // Compares the text, not the pointers, so equal names match wherever their literals come from.
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (std::strcmp(m_names[i], name) == 0)
            return m_locations[i];
    }
    return -1;
}

// Searches the samplers alone, so a plain uniform's name gives -1. Callers index m_textures with
// the result, so they must pass a sampler from the constructor's list.
int ShadedMaterial::unitOf(const char *sampler) const
{
    for (int i = 0; i < m_samplerCount; ++i) {
        if (std::strcmp(m_names[size_t(i)], sampler) == 0)
            return i;
    }
    return -1;
}

void ShadedMaterial::queueFor(const char *sampler, const char *image)
{
    if (image)
        queueImage(image, ImageFlags, &m_textures[unitOf(sampler)]);
}

void ShadedMaterial::queueFor(const char *sampler, Image *image, const QByteArray &shareName)
{
    queueImage(image, ImageFlags, &m_textures[unitOf(sampler)], shareName);
}

Image *ShadedMaterial::noShadow()
{
    // The image is newly allocated and no pointer to it is kept here.
    Image *image = new Image(1, 1);
    image->fill(0xFFFFFFFFu);
    return image;
}

void ShadedMaterial::queueSlot(int slot, const char *sampler)
{
    if (TextureSlot *named = textureSlot(slot))
        queueFor(sampler, named->name().data());
}

void ShadedMaterial::bind()
{
    Material::bind();
    // Counts down so that unit 0 is the active one at the end: with three samplers the order is 2,
    // 1, 0. Texture calls made between bind and unbind then act on the first sampler's texture.
    for (int unit = m_samplerCount - 1; unit >= 0; --unit) {
        GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glBindTexture(GL_TEXTURE_2D, m_textures[unit].id());
        if (unit > 0)
            glEnable(GL_TEXTURE_2D);
    }
    RenderDevice *device = RenderDevice::instance();
    device->useShader(m_program);
    // Uniforms go to the program in use, so they are set after useShader and only if there is one.
    if (m_program) {
        for (int unit = 0; unit < m_samplerCount; ++unit)
            device->setUniform1i(m_locations[size_t(unit)], unit);
    }
    VertexLayout::enableArrays(m_layout);
    applyState();
}

void ShadedMaterial::unbind()
{
    restoreState();
    VertexLayout::disableArrays(m_layout);
    // While a buffer is bound, GL takes array pointers as offsets into it, so later drawing from
    // plain memory needs both bindings cleared.
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    for (int unit = m_samplerCount - 1; unit > 0; --unit) {
        GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        glDisable(GL_TEXTURE_2D);
    }
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    RenderDevice::instance()->useShader(0);
}

void ShadedMaterial::uploadGeometry(Geometry *geometry)
{
    bool created = false;
    GpuBuffers *record = recordFor(geometry, &created);
    // The buffers are filled once, when the record is new; a later upload only adds the geometry
    // to the draw list.
    if (created) {
        RenderDevice *device = RenderDevice::instance();
        const int bytes = geometry->vertexCount() * VertexLayout::stride(m_layout);
        device->allocateVertexBuffer(record->vertexBuffer, bytes, false);
        if (bytes > 0) {
            if (void *target = device->mapVertexBuffer(record->vertexBuffer, 0)) {
                VertexLayout::write(m_layout, geometry, target);
                device->unmapVertexBuffer(record->vertexBuffer);
            }
        }
        const Array<unsigned short> indices = GpuBuffers::drawableIndices(geometry);
        record->uploadIndices(indices.data(), indices.count());
    }
    appendBuffer(geometry, record);
}

void ShadedMaterial::prepareFrame(float, Node **, const Matrix &view)
{
    m_view = view;
}

void ShadedMaterial::draw()
{
    bind();
    for (int i = 0; i < bufferCount(); ++i) {
        const Buffer &entry = buffer(i);
        if (entry.geometry->isVisible())
            drawBuffers(entry.geometry, entry.buffers);
    }
    unbind();
}

void ShadedMaterial::drawBuffers(Geometry *geometry, GpuBuffers *buffers)
{
    RenderDevice *device = RenderDevice::instance();
    const int camera = location("camera");
    if (camera >= 0)
        device->setUniform3(camera, eyeIn(geometry));
    setGeometryUniforms(geometry);
    // The answer is kept, so that the pop below matches the push.
    const bool push = pushesWorldMatrix(geometry);
    if (push)
        device->pushMatrix(geometry->worldMatrix());
    // The pointers refer to the buffer bound when they are set, so this comes before setPointers.
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(buffers->vertexBuffer));
    VertexLayout::setPointers(m_layout);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(buffers->indexBuffer));
    glDrawElements(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_SHORT, nullptr);
    if (push)
        device->popMatrix();
}

Vector ShadedMaterial::eyeIn(Geometry *geometry) const
{
    // The product leads from the geometry's space to the eye's, so its inverse carries the eye's
    // origin back. For an unrotated geometry at (10, 0, 0) and an eye at (12, 0, 5) that gives (2,
    // 0, 5).
    return (geometry->worldMatrix() * m_view).affineInverse().getTranslation();
}
