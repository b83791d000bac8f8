/*
 * Writes the requested levels into a temporary directory and makes it the current one until
 * destruction. The first failure clears m_valid, which skips the remaining writes and the
 * directory change.
 */
#include "LevelDirectory.h"

#include "tools/levelgen/LevelScenes.h"
#include "tools/levelgen/LevelTextures.h"

#include <QDir>
#include <QFile>

LevelDirectory::LevelDirectory(const QStringList &levels)
    : m_previous(QDir::currentPath())
    , m_valid(m_dir.isValid())
{
    for (const QString &level : levels) {
        const QString dir = m_dir.filePath("data/level-" + level);
        m_valid = m_valid && QDir().mkpath(dir);
        m_valid = m_valid && LevelScenes::writeLevel(dir.toStdString(), level.toStdString())
            && LevelTextures::writeLevel(dir.toStdString(), level.toStdString());
    }
    m_valid = m_valid && QDir::setCurrent(m_dir.path());
}

LevelDirectory::~LevelDirectory()
{
    // Runs before m_dir is destroyed, so the process has left the temporary directory by the time
    // it is deleted.
    QDir::setCurrent(m_previous);
}

QString LevelDirectory::levelPath(const QString &level) const
{
    return "data/level-" + level;
}

bool LevelDirectory::remove(const QString &level, const QString &file)
{
    return QFile::remove(m_dir.filePath(levelPath(level) + "/" + file));
}
