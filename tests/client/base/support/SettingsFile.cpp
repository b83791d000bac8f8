/*
 * Gives a test a throwaway working directory and reads or writes one ini file by relative path, so
 * the directory object must be alive while the other functions run.
 */
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {
const char *const fileName = "data/game.ini";
}

TemporaryWorkingDirectory::TemporaryWorkingDirectory()
    : m_previous(QDir::currentPath())
{
    EXPECT_TRUE(m_dir.isValid());
    EXPECT_TRUE(QDir::setCurrent(m_dir.path()));
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory()
{
    // Leaves the directory before m_dir, destroyed after this body, deletes it.
    QDir::setCurrent(m_previous);
}

void writeSettings(const SettingsValues &values)
{
    QSettings settings(fileName, QSettings::IniFormat);
    for (const auto &[key, value] : values)
        settings.setValue(key, value);
    // Writes out now, so that status() can report a failed write.
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
}

QVariant storedValue(const QString &key)
{
    return QSettings(fileName, QSettings::IniFormat).value(key);
}

QStringList storedKeys()
{
    return QSettings(fileName, QSettings::IniFormat).allKeys();
}

QByteArray settingsFileText()
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
