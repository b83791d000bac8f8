#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vertex.h"
#include "game/overlays/GameMessage.h"

// A chat line with its glyph quads, laid out once on arrival.
class AnimatedGameMessage : public GameMessage
{
    Q_OBJECT

public:
    AnimatedGameMessage(const QString &text, const Array<Vertex> &vertices, QObject *parent = nullptr);

    const Array<Vertex> &vertices() const { return m_vertices; }

private:
    Array<Vertex> m_vertices;
};
