#ifndef FUSELING_TESTS_DEBUGLINES_H
#define FUSELING_TESTS_DEBUGLINES_H

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects the lines written to Qt's debug and warning channels, by any
// thread, while it lives.
class DebugLines
{
public:
    DebugLines();
    ~DebugLines();

    QStringList lines() const;
    bool contains(const QString &line) const;
    // Lines that start with the prefix.
    QStringList starting(const QString &prefix) const;
};

#endif
