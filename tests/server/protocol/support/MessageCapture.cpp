/*
 * Redirects Qt's log output into two lists, debug lines in one and all other types in the other.
 * The lists are shared by all instances: constructing one empties them, and destroying it
 * reinstalls the previous handler.
 */
#include "tests/server/protocol/support/MessageCapture.h"

namespace {

QStringList capturedWarnings;
QStringList capturedDebug;

void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        capturedDebug.append(message);
    else
        capturedWarnings.append(message);
}

}

MessageCapture::MessageCapture()
{
    capturedWarnings.clear();
    capturedDebug.clear();
    m_previous = qInstallMessageHandler(capture);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList MessageCapture::warnings() const
{
    return capturedWarnings;
}

QStringList MessageCapture::debugLines() const
{
    return capturedDebug;
}
