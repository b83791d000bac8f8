/*
 * Gathers the small meshes of a scene into batches and draws them with one shared program and four
 * texture maps. The constructor does the loading and copies the mesh data into groups, which it
 * owns from then on. Each frame animate should run before render: it computes the matrices and
 * glow factors in the groups, and render uploads those arrays and draws group by group.
 */
#include "game/effects/SphereFragmentContainer.h"

#include "engine/image/Image.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/effects/SphereFragmentGroup.h"
#include "game/effects/TextureUnits.h"

namespace {

constexpr int Flags = TextureLinear | TextureMipmaps;

// The picture is turned into a normal map in memory first, and only the result becomes a texture.
Texture normalMapFrom(const char *name)
{
    Image source(name);
    source.toNormalMap(256);
    return TexturePool::instance()->createTexture(source, Flags);
}

} // namespace

SphereFragmentContainer::SphereFragmentContainer(SceneGraph *scene)
    : m_colour(TexturePool::instance()->getTexture("earth", Flags))
    , m_normalMap(normalMapFrom("earth_normalmap"))
    , m_specular(TexturePool::instance()->getTexture("earth_specularmap", Flags))
    , m_lava(TexturePool::instance()->getTexture("bomb", Flags))
    , m_program(0)
    , m_projectionLocation(-1)
    , m_transformationsLocation(-1)
    , m_fresnelLocation(-1)
    , m_lightLocation(-1)
    , m_cameraLocation(-1)
    , m_textureLocation(-1)
    , m_normalMapLocation(-1)
    , m_specularLocation(-1)
    , m_lavaLocation(-1)
{
    // Needs a current GL context, as do the textures above and the buffers each group creates.
    loadProgram();
    // Read only while the groups are built, so a local image is enough.
    const Image order("order");
    const QList<Mesh *> meshes = fragmentMeshes(scene);
    // Forty meshes make groups of 16, 16 and 8, as mid stops at the end of the list. With at most
    // 199 vertices a mesh, a full group holds up to 3184, well within its 16-bit indices.
    for (int first = 0; first < meshes.count(); first += SphereFragmentGroup::MaxFragments)
        m_groups.append(new SphereFragmentGroup(meshes.mid(first, SphereFragmentGroup::MaxFragments), order));
}

SphereFragmentContainer::~SphereFragmentContainer()
{
    qDeleteAll(m_groups);
}

void SphereFragmentContainer::loadProgram()
{
    RenderDevice *device = RenderDevice::instance();
    m_program = device->loadShader("spherefragments-vert.glsl", "spherefragments-frag.glsl");
    // These names have to match the uniforms in the shader sources. The lookups name no program,
    // so they follow the load and come before the switch to program 0.
    m_projectionLocation = device->uniformLocation("projection");
    m_transformationsLocation = device->uniformLocation("transformations");
    m_fresnelLocation = device->uniformLocation("fresnelFactors");
    m_lightLocation = device->uniformLocation("lightPosition");
    m_cameraLocation = device->uniformLocation("cameraPosition");
    m_textureLocation = device->uniformLocation("texturemap");
    m_normalMapLocation = device->uniformLocation("normalmap");
    m_specularLocation = device->uniformLocation("specularmap");
    m_lavaLocation = device->uniformLocation("lavamap");
    device->useShader(0);
}

QList<Mesh *> SphereFragmentContainer::fragmentMeshes(SceneGraph *scene)
{
    QList<Mesh *> meshes;
    // Looks at direct children only; meshes deeper in the tree are not found.
    for (int i = 0; i < scene->childCount(); ++i) {
        Node *node = scene->child(i);
        // The type test is what makes the static_cast below valid.
        if (!node->isActive() || node->type() != Node::MeshType)
            continue;
        Mesh *mesh = static_cast<Mesh *>(node);
        // The count is tested first, so geometry(0) is never asked of a mesh without geometry. A
        // mesh of exactly 200 vertices is left out.
        if (mesh->geometryCount() > 0 && mesh->geometry(0)->vertexCount() < MaxVertices)
            meshes.append(mesh);
    }
    return meshes;
}

Matrix SphereFragmentContainer::globalMatrix(float t)
{
    Matrix turn, tiltX, tiltY;
    // About 10 degrees for each second, a full turn in some 36 s. The two tilts of one radian are
    // fixed.
    turn.makeRotationY(0.1745f * t);
    tiltX.makeRotationX(-1.0f);
    tiltY.makeRotationY(1.0f);
    return turn * tiltX * tiltY;
}

void SphereFragmentContainer::animate(float t)
{
    const Matrix global = globalMatrix(t);
    // Groups run at half the clock, but all get the same global matrix, so the fragments turn
    // together as one body.
    for (SphereFragmentGroup *group : std::as_const(m_groups))
        group->animate(0.5f * t, global);
}

void SphereFragmentContainer::render(const Vector &camera)
{
    RenderDevice *device = RenderDevice::instance();
    // Comes before the uniforms, since GL sets them on the program in use.
    device->useShader(m_program);
    // Paired by index with the locations below; a change of order in one needs the same in the
    // other.
    const Texture *const textures[4] = {&m_colour, &m_normalMap, &m_specular, &m_lava};
    const int locations[4] = {m_textureLocation, m_normalMapLocation, m_specularLocation, m_lavaLocation};
    TextureUnits::bind(textures, locations);
    device->setUniform3(m_lightLocation, Vector(10, -10, -30));
    device->setUniform3(m_cameraLocation, camera);
    Matrix projection;
    // Takes the projection from the fixed-function state, so the caller must have set it before
    // render.
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    device->setUniformMatrix(m_projectionLocation, projection);
    for (SphereFragmentGroup *group : std::as_const(m_groups)) {
        // All groups share one program, so each overwrites the arrays of the one before and must
        // be drawn before the next upload. Entry i belongs to the vertices that carry fragment
        // number i.
        device->setUniformMatrixArray(m_transformationsLocation, group->currentMatrices(), group->fragmentCount());
        device->setUniform1fv(m_fresnelLocation, group->glowFactors(), group->fragmentCount());
        group->draw();
    }
    device->useShader(0);
    TextureUnits::release();
}
