#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary working directory holding data/level-<name> as the build writes
// it; the working directory is changed to it while the object lives.
class LevelDirectory
{
public:
    explicit LevelDirectory(const QStringList &levels = {"castle"});
    ~LevelDirectory();

    bool isValid() const { return m_valid; }
    QString levelPath(const QString &level) const;
    bool remove(const QString &level, const QString &file);

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_valid;
};
