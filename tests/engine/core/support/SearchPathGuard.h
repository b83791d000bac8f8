#pragma once

#include "engine/core/String.h"

#include <QStringList>

// Adds search directories for one test and takes them out again afterwards, so
// that tests never see each other's directories.
class SearchPathGuard
{
public:
    explicit SearchPathGuard(const QStringList &dirs);
    ~SearchPathGuard();

private:
    QStringList m_dirs;
};

String toString(const QString &text);
