/*
 * Starts the expiry timer on construction, so each line times itself out.
 */
#include "game/overlays/GameMessage.h"

#include "engine/render/FrameTimer.h"

GameMessage::GameMessage(const QString &text, QObject *parent)
    : QObject(parent)
    , m_text(text)
{
    FrameTimer::singleShot(LifetimeMs, this, SIGNAL(expired()));
}
