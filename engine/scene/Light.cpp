/*
 * Reads a light's values, id chunk and tracks, and evaluates the colour on update; until the first
 * update it is black.
 */
#include "engine/scene/Light.h"

#include "engine/scene/BoundedChunk.h"

Light::Light(int type, Node *parent)
    : Node(type, parent)
    , m_lightKind(0)
    , m_lightValueA(0)
    , m_lightValueB(0)
    , m_colour(0, 0, 0)
{
}

void Light::read(Stream *stream)
{
    m_lightKind = stream->readInt();
    m_lightValueA = stream->readFloat();
    m_lightValueB = stream->readFloat();
    // Must run before the animation, because the id chunk precedes it in the stream.
    readNodeIds(stream);
    readAnimation(stream,
        {&m_colourTrack, &positionTrack(), &rotationTrack(), &scaleTrack(), &visibilityTrack(), &valueTrack()});
}

void Light::readNodeIds(Stream *stream)
{
    BoundedChunk chunk(stream);
    const int n = BoundedChunk::readCount(&chunk, 4);
    // A failed count leaves the list empty.
    m_nodeIds.reset(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i)
        m_nodeIds.append(chunk.readInt());
    chunk.skipRest();
}

void Light::update(float time)
{
    Node::update(time);
    m_colour = m_colourTrack.evaluate(time);
}
