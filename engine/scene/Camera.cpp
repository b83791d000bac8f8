#include "engine/scene/Camera.h"

Camera::Camera(Node *parent)
    : Node(CameraType, parent)
    , m_fov(1.0f)
    , m_near(1.0f)
    , m_far(1000.0f)
    , m_perspective(true)
{
}

void Camera::read(Stream *stream)
{
    readAnimation(stream,
        {&m_fovTrack, &positionTrack(), &rotationTrack(), &scaleTrack(), &visibilityTrack(), &valueTrack()});
}

void Camera::update(float time)
{
    Node::update(time);
    // Without keys the fov stays: a fov of 0 would divide by zero in the projection.
    if (!isFrozen() && m_fovTrack.keyCount() > 0)
        m_fov = m_fovTrack.evaluate(time);
}
