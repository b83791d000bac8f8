/*
 * Each paint advances the fragments, bounds what the bomb covers on screen, renders three
 * offscreen layers inside that box and blends them over the caller's picture. initialize() has to
 * come first: paint() uses the fragment container, the blur and the quads without checking them,
 * while a missing sphere, socket or fuze is simply left out. Buffer 0 is used twice, first as the
 * source for the halo and light buffers and then, once both have read it, as the sharp picture
 * that takes the remaining parts. GL state passes between the steps, so their order matters.
 */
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
#include "engine/render/ScreenBounds.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "game/effects/SphereFragmentContainer.h"
#include "game/effects/SphereFragmentGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char *const ImagesDir = "data/effects/spherefragments/images";

// The first geometry of a mesh node of that name; null when there is none.
Geometry *meshGeometry(SceneGraph &scene, const char *name)
{
    Node *node = scene.findNode(name);
    // The static_cast below checks nothing, so a node of another type with this name has to be
    // turned away here.
    if (!node || node->type() != Node::MeshType)
        return nullptr;
    Mesh *mesh = static_cast<Mesh *>(node);
    return mesh->geometryCount() > 0 ? mesh->geometry(0) : nullptr;
}

// Null passes straight through, so the member stays empty and the passes and bombBox() skip that
// part.
template <class Vbo>
std::unique_ptr<Vbo> uploaded(Geometry *geometry)
{
    if (!geometry)
        return nullptr;
    auto vbo = std::make_unique<Vbo>(geometry);
    vbo->initialize();
    return vbo;
}

// Alpha is scaled along with the colour because composite() blends with GL_ONE as source factor:
// fading alpha alone would leave the colour at full strength.
Quat times(const Quat &colour, float k)
{
    return Quat(colour.x * k, colour.y * k, colour.z * k, colour.w * k);
}

// The blur radii of the halo and of the inner light in a buffer that wide.
float haloRadius(int width)
{
    // The blur keeps its share of the picture at any resolution: 30 pixels at a width of 1920, 20
    // at 1280.
    return float(width) * 30.0f / 1920.0f;
}

float lightRadius(int width)
{
    return float(width) * 40.0f / 1920.0f;
}

// A bound on how much the linear part of m lengthens a vector: the square
// root of the largest row sum of |M^T M|, exact for a scaled rotation.
float stretch(const Matrix &m)
{
    const Vector columns[3] = {Vector(m.m[0], m.m[1], m.m[2]), Vector(m.m[4], m.m[5], m.m[6]),
                               Vector(m.m[8], m.m[9], m.m[10])};
    float largest = 0.0f;
    for (const Vector &a : columns) {
        float sum = 0.0f;
        for (const Vector &b : columns)
            sum += std::fabs(a.dot(b));
        largest = std::max(largest, sum);
    }
    return std::sqrt(largest);
}

// Whether a clear leaves the buffers empty: only then are pixels the passes
// skip what they would have made.
bool clearsToNothing()
{
    GLfloat colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    return colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f && colour[3] == 0.0f;
}

} // namespace

SphereFragmentsDrawable::SphereFragmentsDrawable(RenderDevice *device, bool visible)
    : Drawable(device, visible)
    , m_camera(0.0f, 0.0f, 2.6f)
    , m_opacity(1.0f)
    , m_offset(0.0f, 0.35f, 0.0f)
    , m_scale(0.65f)
    , m_innerRadius(0.0f)
{
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
SphereFragmentsDrawable::~SphereFragmentsDrawable() = default;

// A socket child called "a_b" switches off the fragment "a"; a name without an underscore covers
// nothing, and a prefix that matches no mesh is ignored.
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
    // Done before the container is made from the same scene below.
    hideCoveredFragments(m_fragmentScene, m_socketScene);
    m_camera = Vector(0.0f, 0.0f, 2.6f);
    const GameSettings::StyleSettings *style = GameSettings::instance()->style();
    // The style's values replace the constructor's defaults for offset and scale.
    m_offset = Vector(style->sphereFragmentsOffsetX(), style->sphereFragmentsOffsetY(),
                      style->sphereFragmentsOffsetZ());
    m_scale = style->sphereFragmentsScale();
    m_blur = std::make_unique<BlurFilter>(1.0f);
    m_blur->initialize();
    m_fragments = std::make_unique<SphereFragmentContainer>(&m_fragmentScene);
    // Without an inner sphere the radius is 0, and bombBox() then adds just the centre point.
    m_innerRadius = m_innerSphere ? farthest(m_innerSphere->geometry()) : 0.0f;
    // Only the images folder leaves the search path again, so whatever is found in it by bare name
    // has to be loaded above this line.
    FileStream::removeSearchPath(ImagesDir);
}

// Measured in scene units, before m_scale, which bombBox() multiplies in.
float SphereFragmentsDrawable::farthest(Geometry *geometry)
{
    float radius = 0.0f;
    const Matrix &world = geometry->worldMatrix();
    const List<Vector> &positions = geometry->positions();
    for (int k = 0; k < positions.count(); ++k)
        radius = std::max(radius, world.transform(positions[k]).length());
    return radius;
}

Matrix SphereFragmentsDrawable::view() const
{
    Matrix scale, move;
    scale.makeScale(m_scale, m_scale, m_scale);
    move.makeTranslation(-m_camera);
    // The left factor acts first, so the bomb is scaled about its own centre and then moved 2.6
    // away; m_scale does not change that distance.
    return scale * move;
}

Matrix SphereFragmentsDrawable::frustum()
{
    Matrix frustum;
    // 0.5625 is 9/16, so the bomb comes out round in a 16:9 buffer.
    frustum.makeFrustum(-1.0f, 1.0f, -0.5625f, 0.5625f, 1.0f, 500.0f);
    return frustum;
}

QRect SphereFragmentsDrawable::shownBox(int width, int height) const
{
    // One box serves all the passes, so it grows by the wider of the two blurs. It is cut to the
    // buffer afterwards, as the growth may run past the edges.
    const int reach = std::max(BlurFilter::reach(haloRadius(width)), BlurFilter::reach(lightRadius(width)));
    return bombBox(width, height).adjusted(-reach, -reach, reach, reach) & QRect(0, 0, width, height);
}

// Reads the fragments' current matrices, so the box fits only the frame last animated; paint()
// calls animate() before asking for it.
QRect SphereFragmentsDrawable::bombBox(int width, int height) const
{
    const Matrix eye = view();
    ScreenBounds bounds(frustum());
    // The inner sphere only turns about the centre; each fragment is bounded
    // by a sphere about its origin, the metal parts by their vertices.
    bounds.addSphere(eye.transform(Vector(0.0f, 0.0f, 0.0f)), m_innerRadius * m_scale);
    for (const SphereFragmentGroup *group : m_fragments->groups()) {
        for (int i = 0; i < group->fragmentCount(); ++i) {
            const Matrix &m = group->currentMatrices()[i];
            // The extent is measured in the fragment's own space, so both its current matrix and
            // m_scale may lengthen it.
            bounds.addSphere(eye.transform(m.getTranslation()), group->extent(i) * stretch(m) * m_scale);
        }
    }
    for (const FresnelGeometryVbo *part : {static_cast<FresnelGeometryVbo *>(m_socket.get()),
                                           static_cast<FresnelGeometryVbo *>(m_fuze.get())}) {
        if (!part)
            continue;
        const Matrix placed = part->geometry()->worldMatrix() * part->modelTransform();
        const List<Vector> &positions = part->geometry()->positions();
        for (int k = 0; k < positions.count(); ++k)
            bounds.addPoint(eye.transform(placed.transform(positions[k])));
    }
    // Rasterising may take a pixel past an edge.
    return bounds.pixels(width, height, 2);
}

void SphereFragmentsDrawable::setupProjection()
{
    // The camera goes into the projection matrix and the modelview stays identity, so this has to
    // run before the passes draw.
    const Matrix projection = view() * frustum();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The box is counted in buffer 0's pixels and used unchanged for buffers 1 and 2, so all three
// have to share one size.
void SphereFragmentsDrawable::drawPasses(const QRect &box)
{
    const Quat white(1, 1, 1, 1);
    MainDrawable *window = MainDrawable::instance();
    FrameBuffer *f0 = window->frameBuffer(0), *f1 = window->frameBuffer(1), *f2 = window->frameBuffer(2);
    // Each buffer is cleared whole, so what lies outside the box stays empty.
    glScissor(box.x(), box.y(), box.width(), box.height());
    const auto start = [this](FrameBuffer *buffer) {
        buffer->bind();
        // glClear obeys the scissor test, so with it on, last frame's pixels outside the box would
        // survive and be composited.
        glDisable(GL_SCISSOR_TEST);
        m_device->clear();
        glEnable(GL_SCISSOR_TEST);
    };
    start(f0);
    if (m_innerSphere)
        m_innerSphere->draw(Quat(1, 1, 1, 0));
    if (m_socket)
        m_socket->draw(white);
    m_fragments->render(m_camera);
    f0->release();

    // Buffers 1 and 2 read buffer 0 before the fuze is drawn into it, so the fuze adds nothing to
    // the halo and does not mask the light.
    start(f1);
    m_duplicateAlpha->draw(int(f0->colourTexture()), white);
    // One filter serves both blurs, so the radius has to be set before each apply().
    m_blur->setRadius(haloRadius(f1->width()));
    m_blur->apply(f1->colourTexture(), 1.0f, 1.0f);
    f1->release();

    start(f2);
    if (m_innerSphere)
        m_innerSphere->draw(white);
    // Black laid over the bright sphere by buffer 0's alpha leaves light only where the fragments
    // and socket let it through. No blend function is set here; composite() leaves source alpha,
    // one minus source alpha in force.
    glEnable(GL_BLEND);
    m_duplicateAlpha->draw(int(f0->colourTexture()), Quat(0, 0, 0, 1));
    glDisable(GL_BLEND);
    m_blur->setRadius(lightRadius(f2->width()));
    m_blur->apply(f2->colourTexture(), 1.0f, 1.0f);
    f2->release();

    // Bound without start(), since a clear here would wipe the fragments drawn in the first pass.
    f0->bind();
    if (m_innerSphere)
        m_innerSphere->draw(white);
    if (m_socket)
        m_socket->draw(white);
    if (m_fuze)
        m_fuze->draw(white);
    f0->release();
    glDisable(GL_SCISSOR_TEST);
}

QRect SphereFragmentsDrawable::onViewport(const QRect &box) const
{
    // The buffers are laid over the viewport moved by the offset.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const FrameBuffer *f0 = MainDrawable::instance()->frameBuffer(0);
    const float scaleX = float(viewport[2]) / float(f0->width()), scaleY = float(viewport[3]) / float(f0->height());
    // Clip space is 2 wide, hence the half: an offset of 0.35 in y on a viewport 1080 high moves
    // the picture up 189 pixels.
    const float dx = float(viewport[0]) + m_offset.x * 0.5f * float(viewport[2]);
    const float dy = float(viewport[1]) + m_offset.y * 0.5f * float(viewport[3]);
    // One source texel covers scale pixels, and filtering can spread an edge by that much. At
    // equal sizes the margin is 3, at a scale of 1.33 it is 4.
    const int mx = 2 + int(std::ceil(scaleX)), my = 2 + int(std::ceil(scaleY));
    const int left = int(std::floor(float(box.left()) * scaleX + dx)) - mx;
    const int bottom = int(std::floor(float(box.top()) * scaleY + dy)) - my;
    // QRect::right() is left + width - 1, so the far edges are formed from the sizes instead.
    // top() is the smallest y, which is the lower edge as GL counts.
    const int right = int(std::ceil(float(box.left() + box.width()) * scaleX + dx)) + mx;
    const int top = int(std::ceil(float(box.top() + box.height()) * scaleY + dy)) + my;
    return QRect(left, bottom, right - left, top - bottom);
}

void SphereFragmentsDrawable::composite(const QRect &box, const QRect *callersBox)
{
    // The buffers are empty outside the box: only what it lands on can change.
    QRect shown = onViewport(box);
    if (callersBox)
        shown &= *callersBox;
    // Boxes that do not meet must give a size of 0: GL rejects a negative one and would keep the
    // former scissor box.
    glScissor(shown.x(), shown.y(), std::max(shown.width(), 0), std::max(shown.height(), 0));
    glEnable(GL_SCISSOR_TEST);

    MainDrawable *window = MainDrawable::instance();
    const float o = m_opacity;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The halo goes down first and the sharp picture over it, both as premultiplied colour. At
    // opacity 0.5 the halo's tint becomes (0.35, 0.45, 0.75, 0.25).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_blendQuad->draw(int(window->frameBuffer(1)->colourTexture()), times(Quat(0.7f, 0.9f, 1.5f, 0.5f), o), 1.0f,
                      m_offset);
    m_blendQuad->draw(int(window->frameBuffer(0)->colourTexture()), times(Quat(1, 1, 1, 1), o), 1.0f, m_offset);
    // The inner light is added last and darkens nothing beneath it.
    glBlendFunc(GL_ONE, GL_ONE);
    m_blendQuad->draw(int(window->frameBuffer(2)->colourTexture()), times(Quat(4, 4, 4, 1), o), 1.0f, m_offset);
    // These are fixed values, not the caller's saved state: blending ends off and the depth test
    // on.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void SphereFragmentsDrawable::paint()
{
    m_fragments->animate(GlobalTime::currentTime());
    // The passes overwrite the scissor box and switch the test, so both are kept here and put back
    // at the end.
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint callers[4];
    glGetIntegerv(GL_SCISSOR_BOX, callers);
    const FrameBuffer *f0 = MainDrawable::instance()->frameBuffer(0);
    // With any other clear colour the pixels outside the box would show in the composite too, so
    // the whole buffer is worked on.
    const QRect box =
        clearsToNothing() ? shownBox(f0->width(), f0->height()) : QRect(0, 0, f0->width(), f0->height());
    FrameBuffer::push(nullptr);
    setupProjection();
    drawPasses(box);
    FrameBuffer::pop();
    const QRect callersBox(callers[0], callers[1], callers[2], callers[3]);
    // Comes after pop() because onViewport() reads the viewport in force. The caller's box limits
    // the result only if its scissor test was on.
    composite(box, scissored ? &callersBox : nullptr);
    glScissor(callers[0], callers[1], callers[2], callers[3]);
    if (!scissored)
        glDisable(GL_SCISSOR_TEST);
}
