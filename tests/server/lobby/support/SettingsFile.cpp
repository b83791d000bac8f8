/*
 * Writes the given values to server.ini in a temporary directory that is removed with the object,
 * so a server reading that path must not outlive it; also supplies shortened timings.
 */
#include "SettingsFile.h"

#include <QSettings>

SettingsFile::SettingsFile(const QVariantMap &values)
{
    QSettings file(path(), QSettings::IniFormat);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        file.setValue(it.key(), it.value());
    file.sync();
}

QString SettingsFile::path() const
{
    return directory.filePath("server.ini");
}

GameTimings SettingsFile::quickTimings()
{
    GameTimings timings;
    timings.countdownInterval = 40;
    timings.timeInterval = 50;
    timings.synchronizeRetry = 10;
    timings.finishDelay = 100;
    timings.nextRoundDelay = 150;
    return timings;
}
