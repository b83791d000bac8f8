#pragma once

#include <QString>
#include <QTemporaryDir>

// An empty working directory for the life of a test, so "data/..." paths
// reach only the test's own files.
class TemporaryWorkingDirectory
{
public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();

    QString path() const;

private:
    QString previous;
    QTemporaryDir directory;
};

