#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Drawable.h"
#include "engine/scene/SceneGraph.h"

#include <QObject>

#include <memory>

class BlendQuad;
class BlurFilter;
class BombFuzeGeometryVbo;
class BombSocketGeometryVbo;
class DuplicateAlphaQuad;
class SphereFragmentContainer;
class SphereGeometryVbo;

// The main-menu logo's bomb: a sphere of drifting Voronoi fragments over a
// glowing inner sphere, with socket and fuze, drawn into the window's frame
// buffers 0 to 2 (sharp, halo, inner light) and composited at an opacity.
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

protected:
    void setupProjection();

private:
    void drawPasses();
    void composite();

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
};
