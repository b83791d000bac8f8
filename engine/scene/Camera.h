#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/ValTrack.h"

// A node with an animated field of view (radians) and the clip planes and kind of
// projection the scene asks of the render device.
class Camera : public Node
{
public:
    explicit Camera(Node *parent);

    void read(Stream *stream) override;
    void update(float time) override;

    float fov() const { return m_fov; }
    float near() const { return m_near; }
    float far() const { return m_far; }
    bool isPerspective() const { return m_perspective; }
    void setNear(float near) { m_near = near; }
    void setFar(float far) { m_far = far; }
    void setPerspective(bool perspective) { m_perspective = perspective; }
    ValTrack &fovTrack() { return m_fovTrack; }

private:
    float m_fov;
    float m_near;
    float m_far;
    bool m_perspective;
    ValTrack m_fovTrack;
};
