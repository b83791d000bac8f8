/*
 * Builds a throwaway data/ tree out of links into the built one, plus settings files that a test
 * may change without touching the originals. The result of each linking, copying and writing step
 * is gathered into one flag, which isValid() reports, so check it before starting anything in the
 * directory.
 */
#include "GameDataDirectory.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

bool writeSettings(const QString &path, const SettingsValues &values)
{
    QSettings ini(path, QSettings::IniFormat);
    for (const auto &[key, value] : values)
        ini.setValue(key, value);
    // Writes the values out now, so that the status below also covers a failed write.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace

GameDataDirectory::GameDataDirectory(const SettingsValues &values, const SettingsValues &server)
{
    if (!m_directory.isValid())
        return;
    QDir root(m_directory.path());
    if (!root.mkdir(QStringLiteral("data")))
        return;
    const QDir source(QStringLiteral(FUSELING_DATA_DIR));
    const QStringList entries = source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // An empty or missing source directory counts as failure; the loop alone would not notice it.
    bool linked = !entries.isEmpty();
    const QString serverIni = QStringLiteral("server.ini");
    for (const QString &entry : entries) {
        // The link call stands before the && so that the remaining entries are still linked after
        // one has failed. A server.ini to be changed is left out here because QFile::copy refuses
        // to overwrite an existing file.
        if (entry != QLatin1String("game.ini") && (server.empty() || entry != serverIni))
            linked = QFile::link(source.filePath(entry), root.filePath(QStringLiteral("data/") + entry)) && linked;
    }
    if (!server.empty()) {
        const QString copy = root.filePath(QStringLiteral("data/") + serverIni);
        linked = QFile::copy(source.filePath(serverIni), copy) && linked;
        // The copy takes over the source's permissions, which may be read-only.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        linked = writeSettings(copy, server) && linked;
    }
    m_valid = linked && writeSettings(gameIni(), values);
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
    // Runs before the base class removes the temporary directory, so the process has left it by
    // then.
    QDir::setCurrent(m_previous);
}

void savePictureBesideLog(const QImage &picture, const QString &suffix)
{
    // Null outside a running test, so call this only from within one.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QStringLiteral("%1_%2").arg(QString::fromLatin1(test->test_suite_name()),
                                               QString::fromLatin1(test->name()));
    if (!suffix.isEmpty())
        name += QLatin1Char('_') + suffix;
    // Parameterised suites and cases carry slashes in their names.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Suite "A/B", test "C/0" and suffix "menu" give A_B_C_0_menu.png.
    picture.save(QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".png")));
}
