/*
 * Loads a node that has no tracks beyond those Node provides.
 */
#include "engine/scene/Dummy.h"

Dummy::Dummy(Node *parent)
    : Node(DummyType, parent)
{
}

void Dummy::read(Stream *stream)
{
    readAnimation(stream, {&positionTrack(), &rotationTrack(), &scaleTrack(), &visibilityTrack(), &valueTrack()});
}
