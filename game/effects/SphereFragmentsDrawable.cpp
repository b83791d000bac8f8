#include "game/effects/SphereFragmentsDrawable.h"

#include "client/base/GameSettings.h"
#include "client/base/StyleSettings.h"
#include "engine/core/FileStream.h"
#include "engine/materials/BombFuzeGeometryVbo.h"
#include "engine/materials/BombSocketGeometryVbo.h"
#include "engine/materials/SphereGeometryVbo.h"
#include "engine/render/BlendQuad.h"
#include "engine/render/BlurFilter.h"
#include "engine/render/DuplicateAlphaQuad.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/MainDrawable.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Mesh.h"
#include "game/effects/SphereFragmentContainer.h"

#include <cstring>

namespace {

const char *const ImagesDir = "data/effects/spherefragments/images";

// The first geometry of a mesh node of that name; null when there is none.
Geometry *meshGeometry(SceneGraph &scene, const char *name)
{
    Node *node = scene.findNode(name);
    if (!node || node->type() != Node::MeshType)
        return nullptr;
    Mesh *mesh = static_cast<Mesh *>(node);
    return mesh->geometryCount() > 0 ? mesh->geometry(0) : nullptr;
}

template <class Vbo>
std::unique_ptr<Vbo> uploaded(Geometry *geometry)
{
    if (!geometry)
        return nullptr;
    auto vbo = std::make_unique<Vbo>(geometry);
    vbo->initialize();
    return vbo;
}

Quat times(const Quat &colour, float k)
{
    return Quat(colour.x * k, colour.y * k, colour.z * k, colour.w * k);
}

} // namespace

SphereFragmentsDrawable::SphereFragmentsDrawable(RenderDevice *device, bool visible)
    : Drawable(device, visible)
    , m_camera(0.0f, 0.0f, 2.6f)
    , m_opacity(1.0f)
    , m_offset(0.0f, 0.35f, 0.0f)
    , m_scale(0.65f)
{
}

SphereFragmentsDrawable::~SphereFragmentsDrawable() = default;

void SphereFragmentsDrawable::hideCoveredFragments(SceneGraph &fragments, SceneGraph &socket)
{
    for (int i = 0; i < socket.childCount(); ++i) {
        const QString name = QString::fromUtf8(socket.child(i)->name().data());
        const int cut = name.indexOf(QLatin1Char('_'));
        if (cut < 0)
            continue;
        const QByteArray covered = name.left(cut).toUtf8();
        Node *fragment = fragments.childByName(covered.constData());
        if (fragment && fragment->type() == Node::MeshType)
            fragment->setActive(false);
    }
}

void SphereFragmentsDrawable::initialize()
{
    FileStream::addSearchPath("data/shaders");
    FileStream::addSearchPath("data/effects/spherefragments/shaders");
    FileStream::addSearchPath("data/effects/spherefragments/meshes");
    FileStream::addSearchPath(ImagesDir);
    m_duplicateAlpha = std::make_unique<DuplicateAlphaQuad>();
    m_blendQuad = std::make_unique<BlendQuad>();
    m_fragmentScene.load("voronoisphere.kmh", nullptr);
    m_innerSphere = uploaded<SphereGeometryVbo>(meshGeometry(m_fragmentScene, "inner_sphere"));
    m_socketScene.load("fuze_socket.kmh", nullptr);
    m_socket = uploaded<BombSocketGeometryVbo>(meshGeometry(m_socketScene, "bomb_socket"));
    m_fuze = uploaded<BombFuzeGeometryVbo>(meshGeometry(m_socketScene, "bomb_fuze"));
    hideCoveredFragments(m_fragmentScene, m_socketScene);
    m_camera = Vector(0.0f, 0.0f, 2.6f);
    const GameSettings::StyleSettings *style = GameSettings::instance()->style();
    m_offset = Vector(style->sphereFragmentsOffsetX(), style->sphereFragmentsOffsetY(),
                      style->sphereFragmentsOffsetZ());
    m_scale = style->sphereFragmentsScale();
    m_blur = std::make_unique<BlurFilter>(1.0f);
    m_blur->initialize();
    m_fragments = std::make_unique<SphereFragmentContainer>(&m_fragmentScene);
    FileStream::removeSearchPath(ImagesDir);
}

void SphereFragmentsDrawable::setupProjection()
{
    Matrix scale, move, frustum;
    scale.makeScale(m_scale, m_scale, m_scale);
    move.makeTranslation(-m_camera);
    frustum.makeFrustum(-1.0f, 1.0f, -0.5625f, 0.5625f, 1.0f, 500.0f);
    const Matrix projection = scale * move * frustum;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SphereFragmentsDrawable::drawPasses()
{
    const Quat white(1, 1, 1, 1);
    MainDrawable *window = MainDrawable::instance();
    FrameBuffer *f0 = window->frameBuffer(0), *f1 = window->frameBuffer(1), *f2 = window->frameBuffer(2);
    f0->bind();
    m_device->clear();
    if (m_innerSphere)
        m_innerSphere->draw(Quat(1, 1, 1, 0));
    if (m_socket)
        m_socket->draw(white);
    m_fragments->render(m_camera);
    f0->release();

    f1->bind();
    m_device->clear();
    m_duplicateAlpha->draw(int(f0->colourTexture()), white);
    m_blur->setRadius(float(f1->width()) * 30.0f / 1920.0f);
    m_blur->apply(f1->colourTexture(), 1.0f, 1.0f);
    f1->release();

    f2->bind();
    m_device->clear();
    if (m_innerSphere)
        m_innerSphere->draw(white);
    glEnable(GL_BLEND);
    m_duplicateAlpha->draw(int(f0->colourTexture()), Quat(0, 0, 0, 1));
    glDisable(GL_BLEND);
    m_blur->setRadius(float(f2->width()) * 40.0f / 1920.0f);
    m_blur->apply(f2->colourTexture(), 1.0f, 1.0f);
    f2->release();

    f0->bind();
    if (m_innerSphere)
        m_innerSphere->draw(white);
    if (m_socket)
        m_socket->draw(white);
    if (m_fuze)
        m_fuze->draw(white);
    f0->release();
}

void SphereFragmentsDrawable::composite()
{
    MainDrawable *window = MainDrawable::instance();
    const float o = m_opacity;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_blendQuad->draw(int(window->frameBuffer(1)->colourTexture()), times(Quat(0.7f, 0.9f, 1.5f, 0.5f), o), 1.0f,
                      m_offset);
    m_blendQuad->draw(int(window->frameBuffer(0)->colourTexture()), times(Quat(1, 1, 1, 1), o), 1.0f, m_offset);
    glBlendFunc(GL_ONE, GL_ONE);
    m_blendQuad->draw(int(window->frameBuffer(2)->colourTexture()), times(Quat(4, 4, 4, 1), o), 1.0f, m_offset);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void SphereFragmentsDrawable::paint()
{
    m_fragments->animate(GlobalTime::currentTime());
    FrameBuffer::push(nullptr);
    setupProjection();
    drawPasses();
    FrameBuffer::pop();
    composite();
}
