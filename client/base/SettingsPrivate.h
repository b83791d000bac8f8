#pragma once

#include "client/base/GameSettings.h"

#include <QSettings>

// One group of keys on "data/game.ini" (relative to the working directory).
class GameSettings::SettingsPrivate : public QSettings
{
public:
    SettingsPrivate();

    virtual void load() {}
    virtual void save() {}
    virtual void reset() {}

protected:
    // Every save flushes at once: the settings live until the process ends, so
    // Qt's flush on destruction never comes.
    void flush();
};
