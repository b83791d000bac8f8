#pragma once

#include "QStringPrinter.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <utility>
#include <vector>

// Runs a test in an empty working directory of its own, where the settings'
// "data/game.ini" is the fixture.
class TemporaryWorkingDirectory
{
public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();

    TemporaryWorkingDirectory(const TemporaryWorkingDirectory &) = delete;
    TemporaryWorkingDirectory &operator=(const TemporaryWorkingDirectory &) = delete;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

using SettingsValues = std::vector<std::pair<QString, QVariant>>;

// Writes keys through Qt's settings class, as the game reads them.
void writeSettings(const SettingsValues &values);
QVariant storedValue(const QString &key);
QStringList storedKeys();
// The file's bytes on disk, bypassing every in-process cache.
QByteArray settingsFileText();
