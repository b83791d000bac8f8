#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <utility>
#include <vector>

using SettingsValues = std::vector<std::pair<QString, QVariant>>;

// A temporary directory with a data/ tree as the game finds it beside the
// executable: every built entry of the source tree's data/ linked in, and a
// data/game.ini of the test's own holding only the given keys. Given server
// values, data/server.ini is the built one's copy with those keys changed.
class GameDataDirectory
{
public:
    explicit GameDataDirectory(const SettingsValues &values, const SettingsValues &server = {});

    bool isValid() const { return m_valid; }
    QString path() const { return m_directory.path(); }
    QString gameIni() const { return m_directory.filePath(QStringLiteral("data/game.ini")); }
    QVariant value(const QString &key) const;

private:
    QTemporaryDir m_directory;
    bool m_valid = false;
};

// The same, as the working directory of the test while it lives.
class GameWorkingDirectory : public GameDataDirectory
{
public:
    explicit GameWorkingDirectory(const SettingsValues &values);
    ~GameWorkingDirectory();

private:
    QString m_previous;
};

class QImage;

// Saves a picture beside the test's log (the test binary's directory, whatever
// the working directory), named after the running test.
void savePictureBesideLog(const QImage &picture, const QString &suffix = QString());
