#pragma once

#include "engine/core/Matrix.h"
#include "engine/render/Texture.h"

#include <QList>

class Mesh;
class SceneGraph;
class SphereFragmentGroup;

// The logo bomb's fragments: the root's active meshes of fewer than 200
// vertices, batched 16 to a group, with the earth, normal, specular and lava
// maps and the fragment program. GL context current.
class SphereFragmentContainer
{
public:
    static constexpr int MaxVertices = 200;

    explicit SphereFragmentContainer(SceneGraph *scene);
    ~SphereFragmentContainer();
    SphereFragmentContainer(const SphereFragmentContainer &) = delete;
    SphereFragmentContainer &operator=(const SphereFragmentContainer &) = delete;

    // t is the frame clock in seconds.
    void animate(float t);
    void render(const Vector &camera);

    // The bomb's turn at t: about y, then tilted about x and y.
    static Matrix globalMatrix(float t);
    // The root's children that qualify, in order.
    static QList<Mesh *> fragmentMeshes(SceneGraph *scene);

    const QList<SphereFragmentGroup *> &groups() const { return m_groups; }

private:
    void loadProgram();

    QList<SphereFragmentGroup *> m_groups;
    Texture m_colour;
    Texture m_normalMap;
    Texture m_specular;
    Texture m_lava;
    int m_program;
    int m_projectionLocation;
    int m_transformationsLocation;
    int m_fresnelLocation;
    int m_lightLocation;
    int m_cameraLocation;
    int m_textureLocation;
    int m_normalMapLocation;
    int m_specularLocation;
    int m_lavaLocation;
};
