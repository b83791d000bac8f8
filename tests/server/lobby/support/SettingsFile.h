#ifndef FUSELING_TEST_SETTINGSFILE_H
#define FUSELING_TEST_SETTINGSFILE_H

#include "server/GameTimings.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// A server settings file written by a test into a directory of its own.
class SettingsFile
{
public:
    explicit SettingsFile(const QVariantMap &values);

    QString path() const;

    // Round-cycle delays short enough that a whole match runs in moments.
    static GameTimings quickTimings();

private:
    QTemporaryDir directory;
};

#endif
