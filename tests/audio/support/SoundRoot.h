#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <vector>

// A working directory of its own for one test: effect files and music files,
// as the sound manager finds them. Leaves the old directory
// current again when it goes.
class SoundRoot
{
public:
    SoundRoot();
    ~SoundRoot();

    QString path(const QString &relative) const;
    // A mono or stereo effect of constant value, as data/sfx/name.wav.
    void writeEffect(const char *name, int frames, int left, int right, bool stereo);
    void copyMusic(const char *fixture, const char *name);

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Processes events until done() or the time is up; the ceiling only matters when
// something is broken.
bool waitFor(const std::function<bool()> &done, int ms = 120000);
