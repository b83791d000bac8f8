/*
 * Lays out a directory for the game, with a data tree of links to the real data and a game.ini of
 * its own, and reads settings back from it. GameWorkingDirectory also makes it the current
 * directory for its lifetime. Pictures are saved beside the test executable, named after the
 * running test.
 */
#include "GameDataDirectory.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

GameDataDirectory::GameDataDirectory(const SettingsValues &values)
{
    if (!m_directory.isValid())
        return;
    QDir root(m_directory.path());
    if (!root.mkdir(QStringLiteral("data")))
        return;
    const QDir source(QStringLiteral(FUSELING_DATA_DIR));
    const QStringList entries = source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // An empty source counts as a failure. The link call stands left of the &&, so the remaining
    // entries are still linked after one fails.
    bool linked = !entries.isEmpty();
    for (const QString &entry : entries) {
        // Linking game.ini as well would send the settings written below into the source tree's
        // file.
        if (entry != QLatin1String("game.ini"))
            linked = QFile::link(source.filePath(entry), root.filePath(QStringLiteral("data/") + entry)) && linked;
    }
    QSettings ini(gameIni(), QSettings::IniFormat);
    for (const auto &[key, value] : values)
        ini.setValue(key, value);
    // Writes the file now, so that status() reports on the write and another process can read the
    // values.
    ini.sync();
    m_valid = linked && ini.status() == QSettings::NoError;
}

QVariant GameDataDirectory::value(const QString &key) const
{
    return QSettings(gameIni(), QSettings::IniFormat).value(key);
}

GameWorkingDirectory::GameWorkingDirectory(const SettingsValues &values)
    : GameDataDirectory(values)
    , m_previous(QDir::currentPath())
{
    QDir::setCurrent(path());
}

GameWorkingDirectory::~GameWorkingDirectory()
{
    QDir::setCurrent(m_previous);
}

void savePictureBesideLog(const QImage &picture, const QString &suffix)
{
    // GoogleTest gives null here outside a running test, so call this only from within one.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QStringLiteral("%1_%2").arg(QString::fromLatin1(test->test_suite_name()),
                                               QString::fromLatin1(test->name()));
    if (!suffix.isEmpty())
        name += QLatin1Char('_') + suffix;
    picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".png")));
}
