#pragma once

#include "engine/core/Array.h"
#include "engine/scene/Node.h"
#include "engine/scene/PosTrack.h"

// A light's data, kept for the application: kind, two values, an animated colour
// and the ids of its Light chunk.
class Light : public Node
{
public:
    void read(Stream *stream) override;
    void update(float time) override;

    int lightKind() const { return m_lightKind; }
    float lightValueA() const { return m_lightValueA; }
    float lightValueB() const { return m_lightValueB; }
    const Vector &colour() const { return m_colour; }
    PosTrack &colourTrack() { return m_colourTrack; }
    const Array<int> &nodeIds() const { return m_nodeIds; }

protected:
    Light(int type, Node *parent);

private:
    void readNodeIds(Stream *stream);

    int m_lightKind;
    float m_lightValueA;
    float m_lightValueB;
    Vector m_colour;
    PosTrack m_colourTrack;
    Array<int> m_nodeIds;
};
