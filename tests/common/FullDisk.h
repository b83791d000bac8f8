#pragma once

#include <QString>
#include <QTemporaryDir>

// The working directory, for the object's life, on a small tmpfs mounted in a
// mount namespace of the calling thread's own: no other thread or process sees
// it, and it goes when the thread leaves the namespace. Needs root. What the
// test writes before fill() stays on the disk; after it no page is free.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const;
    // Takes every free page of the disk; true when none is left.
    bool fill();

private:
    QString m_previous;
    QTemporaryDir m_directory;
    int m_previousNamespace = -1;
    bool m_mounted = false;
};
