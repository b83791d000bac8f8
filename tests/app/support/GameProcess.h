#pragma once

#include <QProcess>
#include <QString>

#include <functional>

// Ceilings for what only real time shows: the built game's start under
// sanitizers on a loaded machine, and its end.
constexpr int StartUpMs = 420000;
constexpr int EndMs = 120000;

// Polls the condition every 20 ms until it holds or the time is up; returns it.
bool poll(const std::function<bool()> &condition, int timeoutMs);

// An X server on a free display, 1280 x 800, for the life of the test.
class VirtualScreen
{
public:
    VirtualScreen();
    ~VirtualScreen();
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// The built executable in a working directory of its own on that display,
// with SDL's dummy audio; its standard error is read as it comes. The GL
// driver draws on the calling thread as the suite runs it, or with its worker
// threads as players run it.
class GameProcess
{
public:
    enum Rasterizer { CallingThread, WorkerThreads };

    GameProcess(const QString &directory, const QString &display, Rasterizer rasterizer = CallingThread);
    ~GameProcess();

    bool waitForLine(const QString &text, int timeoutMs);
    bool waitForExit(int timeoutMs);
    // The number of times the text was written so far.
    int count(const QString &text);
    // The last line written that holds the text; empty when none.
    QString lastLine(const QString &text);
    QProcess &process() { return m_process; }
    // What it wrote so far, including what a crash wrote last.
    const QString &errors()
    {
        read();
        return m_errors;
    }

private:
    void read();

    QProcess m_process;
    QString m_errors;
};
