#include "GameProcess.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

bool poll(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

VirtualScreen::VirtualScreen()
{
    // Nobody reads the server's messages; a full pipe would stop it.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    // Servers of runs in other network namespaces take the same number: a socket
    // file would be theirs too, and one of them ending deletes it. The abstract
    // socket alone is this namespace's own. Never reset, so no client meets a
    // server that remade its sockets when its last client left.
    m_server.start(QStringLiteral("Xvfb"),
        {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-nolisten", "unix", "-noreset"});
    if (m_server.waitForStarted(5000) && m_server.waitForReadyRead(10000))
        m_display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
}

VirtualScreen::~VirtualScreen()
{
    m_server.terminate();
    m_server.waitForFinished(5000);
}

GameProcess::GameProcess(const QString &directory, const QString &display, Rasterizer rasterizer)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (rasterizer == WorkerThreads)
        environment.remove("LP_NUM_THREADS");
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    // The GL driver's libraries are unloaded at exit, so the leak checker could not
    // name them; the in-process tests check the same classes for leaks.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(directory);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(FUSELING_EXECUTABLE), {});
}

GameProcess::~GameProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void GameProcess::read()
{
    m_process.waitForReadyRead(20);
    m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
    // Standard output is not looked at, but must not fill its pipe.
    m_process.readAllStandardOutput();
}

bool GameProcess::waitForLine(const QString &text, int timeoutMs)
{
    return poll([&] {
        read();
        return m_errors.contains(text) || m_process.state() == QProcess::NotRunning;
    }, timeoutMs) && m_errors.contains(text);
}

int GameProcess::count(const QString &text)
{
    read();
    return int(m_errors.count(text));
}

QString GameProcess::lastLine(const QString &text)
{
    read();
    const qsizetype at = m_errors.lastIndexOf(text);
    if (at < 0)
        return QString();
    const qsizetype start = m_errors.lastIndexOf(QLatin1Char('\n'), at) + 1;
    const qsizetype end = m_errors.indexOf(QLatin1Char('\n'), at);
    return m_errors.mid(start, end < 0 ? -1 : end - start);
}

bool GameProcess::waitForExit(int timeoutMs)
{
    // Qt says false for a process that has already ended, as the game may while
    // its messages are read; that end is the one waited for.
    const bool finished = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
    return finished;
}
