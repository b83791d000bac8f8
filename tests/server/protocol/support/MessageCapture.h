#ifndef FUSELING_TESTS_MESSAGECAPTURE_H
#define FUSELING_TESTS_MESSAGECAPTURE_H

#include <QStringList>
#include <QtGlobal>

// Collects the debug and warning lines written while it lives.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();

    QStringList warnings() const;
    QStringList debugLines() const;

private:
    QtMessageHandler m_previous;
};

#endif
