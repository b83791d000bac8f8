/*
 * Moves the calling thread into its own mount namespace, mounts a tiny tmpfs over a temporary
 * directory and works there, so that a test can run out of disk space at will. The destructor has
 * to run on the thread that built the object, because a mount namespace is entered and left thread
 * by thread.
 */
#include "tests/common/FullDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr const char *DiskSize = "size=256k";
constexpr const char *FillerName = "filler";

} // namespace

FullDisk::FullDisk()
    : m_previous(QDir::currentPath())
{
    if (!m_directory.isValid())
        return;
    m_previousNamespace = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    // The new namespace's mounts would otherwise be shared back with the old one's.
    if (m_previousNamespace < 0 || ::unshare(CLONE_NEWNS) != 0
        || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return;
    const QByteArray where = QFile::encodeName(m_directory.path());
    m_mounted = ::mount("tmpfs", where.constData(), "tmpfs", 0, DiskSize) == 0;
    if (m_mounted)
        QDir::setCurrent(m_directory.path());
}

FullDisk::~FullDisk()
{
    QDir::setCurrent(m_previous);
    // Detaching works even while a file on the disk is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_directory.path()).constData(), MNT_DETACH);
    if (m_previousNamespace >= 0) {
        ::setns(m_previousNamespace, CLONE_NEWNS);
        ::close(m_previousNamespace);
    }
    // Entering a namespace moves the thread to its root.
    QDir::setCurrent(m_previous);
}

QString FullDisk::path() const
{
    return m_directory.path();
}

bool FullDisk::fill()
{
    const int filler =
        ::open(QFile::encodeName(QDir(path()).filePath(FillerName)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (filler < 0)
        return false;
    const std::vector<char> page(4096, 'f');
    // The filler stays on the disk after the close, so its pages remain taken.
    while (::write(filler, page.data(), page.size()) > 0) { }
    // Read before close(), which may overwrite errno.
    const bool full = errno == ENOSPC;
    ::close(filler);
    return full;
}
