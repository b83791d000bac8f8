/*
 * Gives a test a temporary working directory with data/sfx and data/music, fills it with generated
 * or copied sounds, and offers a wait that keeps the event loop running.
 */
#include "SoundRoot.h"

#include "AudioFiles.h"

#include "tools/soundwriter/WavWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <thread>

SoundRoot::SoundRoot()
    : m_previous(QDir::currentPath())
{
    QDir root(m_dir.path());
    root.mkpath("data/sfx");
    root.mkpath("data/music");
    QDir::setCurrent(m_dir.path());
}

SoundRoot::~SoundRoot()
{
    // Must happen before m_dir is destroyed after this body, since some systems refuse to remove
    // the current directory.
    QDir::setCurrent(m_previous);
}

QString SoundRoot::path(const QString &relative) const
{
    return m_dir.filePath(relative);
}

void SoundRoot::writeEffect(const char *name, int frames, int left, int right, bool stereo)
{
    WavWriter wav(stereo ? 2 : 1, 44100);
    wav.setFrames(constantFrames(frames, left, right, stereo));
    wav.save(path(QString("data/sfx/%1.wav").arg(name)).toStdString());
}

void SoundRoot::copyMusic(const char *fixture, const char *name)
{
    QFile::copy(fixturePath(fixture), path(QString("data/music/") + name));
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is checked before the clock, so one that already holds succeeds without
    // processing events, even with ms at 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
