/*
 * Hooks Qt's message handler and appends each message to the object s_active points to, since a
 * plain handler function has no object of its own.
 */
#include "MessageCapture.h"

MessageCapture *MessageCapture::s_active = nullptr;

MessageCapture::MessageCapture()
{
    // Set before the handler goes in, so its first message is kept.
    s_active = this;
    m_previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
    s_active = nullptr;
}

QStringList MessageCapture::lines() const
{
    return m_lines;
}

bool MessageCapture::contains(const QString &text) const
{
    for (const QString &line : m_lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void MessageCapture::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (s_active)
        s_active->m_lines.append(message);
}
