/*
 * Stores ready-made glyph vertices beside the text its base class keeps.
 */
#include "game/overlays/AnimatedGameMessage.h"

AnimatedGameMessage::AnimatedGameMessage(const QString &text, const Array<Vertex> &vertices, QObject *parent)
    : GameMessage(text, parent)
    , m_vertices(vertices)
{
}
