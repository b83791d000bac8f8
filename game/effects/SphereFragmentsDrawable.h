#pragma once

#include "engine/core/Matrix.h"
#include "engine/core/Vector.h"
#include "engine/render/Drawable.h"
#include "engine/scene/SceneGraph.h"

#include <QObject>
#include <QRect>

#include <memory>

class BlendQuad;
class BlurFilter;
class BombFuzeGeometryVbo;
class BombSocketGeometryVbo;
class DuplicateAlphaQuad;
class Geometry;
class SphereFragmentContainer;
class SphereGeometryVbo;

// The main-menu logo's bomb: a sphere of drifting Voronoi fragments over a
// glowing inner sphere, with socket and fuze, drawn into the window's frame
// buffers 0 to 2 (sharp, halo, inner light) and composited at an opacity.
// The passes touch only the pixels the bomb and its halo can reach.
class SphereFragmentsDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    SphereFragmentsDrawable(RenderDevice *device, bool visible);
    ~SphereFragmentsDrawable() override;

    void initialize() override;
    void paint() override;

    float opacity() const { return m_opacity; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    const Vector &offset() const { return m_offset; }
    float scale() const { return m_scale; }
    SceneGraph &fragmentScene() { return m_fragmentScene; }
    SceneGraph &socketScene() { return m_socketScene; }
    SphereFragmentContainer *fragments() const { return m_fragments.get(); }

    // Makes inactive every fragment mesh whose name is the text before the
    // first "_" of a child of the socket scene's root.
    static void hideCoveredFragments(SceneGraph &fragments, SceneGraph &socket);

    // The pixels of a width x height frame buffer that the bomb as it now
    // stands can cover (y up, as GL counts), and those its blurred halos can.
    QRect bombBox(int width, int height) const;
    QRect shownBox(int width, int height) const;

protected:
    void setupProjection();

private:
    // How far from the centre the geometry's world matrix takes a vertex.
    static float farthest(Geometry *geometry);
    Matrix view() const;
    static Matrix frustum();
    void drawPasses(const QRect &box);
    // Where a box of the frame buffers falls in the bound target's viewport,
    // widened by as far as sampling the laid-over buffers reaches.
    QRect onViewport(const QRect &box) const;
    // callersBox, where there is one, limits the composite further.
    void composite(const QRect &box, const QRect *callersBox);

    SceneGraph m_fragmentScene;
    SceneGraph m_socketScene;
    std::unique_ptr<SphereGeometryVbo> m_innerSphere;
    std::unique_ptr<BombFuzeGeometryVbo> m_fuze;
    std::unique_ptr<BombSocketGeometryVbo> m_socket;
    std::unique_ptr<SphereFragmentContainer> m_fragments;
    std::unique_ptr<BlurFilter> m_blur;
    std::unique_ptr<DuplicateAlphaQuad> m_duplicateAlpha;
    std::unique_ptr<BlendQuad> m_blendQuad;
    Vector m_camera;
    float m_opacity;
    Vector m_offset;
    float m_scale;
    float m_innerRadius;
};
