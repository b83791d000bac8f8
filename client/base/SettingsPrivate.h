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
    // Stored values as the group may use them: a value of the wrong kind gives
    // the standard one and a number beyond its range the nearest end, each
    // with one warning. A missing key gives the standard value silently.
    bool readBool(const QString &key, bool standard) const;
    int readInt(const QString &key, int standard, int low, int high) const;
    float readFloat(const QString &key, float standard, float low, float high) const;
    QString readText(const QString &key, const QString &standard, int length) const;
    void warnReplaced(const QString &key, const QString &replacement) const;

    // Every save flushes at once: the settings live until the process ends, so
    // Qt's flush on destruction never comes.
    void flush();
};
