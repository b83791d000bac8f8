#include "engine/materials/ShadowBillboard.h"

#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"

#include <algorithm>

ShadowBillboard::ShadowBillboard(SceneGraph *graph, const char *texture)
    : ShadedMaterial(graph, -1, "shadowbillboard", VertexLayout::L20, {"texturemap"}, {})
    , m_offsetX(0)
    , m_offsetY(0)
    , m_positions(0)
    , m_texCoords(0)
    , m_indices(0)
{
    queueFor("texturemap", texture);
}

ShadowBillboard::~ShadowBillboard()
{
    if (RenderDevice *device = RenderDevice::instance()) {
        for (int buffer : {m_positions, m_texCoords, m_indices})
            device->deleteBuffer(buffer);
    }
}

void ShadowBillboard::setOffset(float x, float y)
{
    m_offsetX = x;
    m_offsetY = y;
}

void ShadowBillboard::read(Stream *stream)
{
    Material::read(stream);
    queueSlot(0, "texturemap");
}

void ShadowBillboard::createShader()
{
    ShadedMaterial::createShader();
    createBuffers();
}

void ShadowBillboard::createBuffers()
{
    RenderDevice *device = RenderDevice::instance();
    m_positions = device->createVertexBuffer(MaxQuads * 4 * 3 * 4, true);
    m_texCoords = device->createVertexBuffer(MaxQuads * 4 * 2 * 4, false);
    if (float *uv = static_cast<float *>(device->mapVertexBuffer(m_texCoords, 0))) {
        const float corners[8] = {0.01f, 0.99f, 0.99f, 0.99f, 0.99f, 0.01f, 0.01f, 0.01f};
        for (int q = 0; q < MaxQuads; ++q)
            std::copy(corners, corners + 8, uv + q * 8);
        device->unmapVertexBuffer(m_texCoords);
    }
    m_indices = device->createIndexBuffer(MaxQuads * 6 * 2, false);
    if (unsigned short *index = static_cast<unsigned short *>(device->mapIndexBuffer(m_indices, 0))) {
        for (int q = 0; q < MaxQuads; ++q) {
            const unsigned short k = static_cast<unsigned short>(4 * q);
            const unsigned short quad[6] = {k, static_cast<unsigned short>(k + 1), static_cast<unsigned short>(k + 2),
                                            k, static_cast<unsigned short>(k + 2), static_cast<unsigned short>(k + 3)};
            std::copy(quad, quad + 6, index + q * 6);
        }
        device->unmapIndexBuffer(m_indices);
    }
}

void ShadowBillboard::uploadGeometry(Geometry *geometry)
{
    const Record record{geometry, -1.5f - m_offsetX, -1.5f - m_offsetY, 1.5f - m_offsetX, 1.5f - m_offsetY};
    for (Record &known : m_records) {
        if (known.geometry == geometry) {
            known = record;
            return;
        }
    }
    m_records.push_back(record);
}

void ShadowBillboard::removeMesh(Mesh *mesh)
{
    Material::removeMesh(mesh);
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [mesh](const Record &r) { return r.geometry->owner() == mesh; }),
                    m_records.end());
}

void ShadowBillboard::forgetGeometry(Geometry *geometry)
{
    Material::forgetGeometry(geometry);
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [geometry](const Record &r) { return r.geometry == geometry; }),
                    m_records.end());
}

int ShadowBillboard::writeQuads()
{
    RenderDevice *device = RenderDevice::instance();
    float *out = static_cast<float *>(device->mapVertexBuffer(m_positions, 0));
    if (!out)
        return 0;
    int quads = 0;
    for (const Record &r : m_records) {
        if (quads == MaxQuads)
            break;
        if (!r.geometry->isVisible())
            continue;
        const Vector at = r.geometry->worldMatrix().getTranslation();
        const float x0 = r.x0 + at.x, y0 = r.y0 + at.y, x1 = r.x1 + at.x, y1 = r.y1 + at.y;
        const float quad[12] = {x0, y0, Height, x1, y0, Height, x1, y1, Height, x0, y1, Height};
        std::copy(quad, quad + 12, out + quads * 12);
        ++quads;
    }
    device->unmapVertexBuffer(m_positions);
    return quads;
}

void ShadowBillboard::draw()
{
    bind();
    const int quads = writeQuads();
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(m_positions));
    glVertexPointer(3, GL_FLOAT, 12, nullptr);
    GLExtensions::glBindBufferARB(GL_ARRAY_BUFFER_ARB, GLuint(m_texCoords));
    glTexCoordPointer(2, GL_FLOAT, 8, nullptr);
    GLExtensions::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLuint(m_indices));
    if (quads > 0)
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    unbind();
}

void ShadowBillboard::applyState()
{
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.001f);
}

void ShadowBillboard::restoreState()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_ALPHA_TEST);
}
