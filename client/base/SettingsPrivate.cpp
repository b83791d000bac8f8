#include "client/base/SettingsPrivate.h"

GameSettings::SettingsPrivate::SettingsPrivate()
    : QSettings(QStringLiteral("data/game.ini"), QSettings::IniFormat)
{
}

void GameSettings::SettingsPrivate::flush()
{
    sync();
    if (status() != QSettings::NoError)
        qWarning("SettingsPrivate::flush: could not write %s", qPrintable(fileName()));
}
