// The built game as a player starts it, on an X display of its own: how long
// from the start of the process to its main menu, how long to the first round
// of its automatic game, how many frames a second that castle round gets, as
// the window title says, and its resident set two seconds into the main menu.
// on_screen_ms is the median time until the main menu's first frame is on
// screen, which comes after the line that announces the menu.
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// A temporary directory holding links to the built data/ and a settings file of its own.
bool prepare(QTemporaryDir &directory, bool skipMenu)
{
    QDir root(directory.path());
    if (!root.mkdir("data"))
        return false;
    const QDir source(QStringLiteral(FUSELING_DATA_DIR));
    for (const QString &entry : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != "game.ini" && !QFile::link(source.filePath(entry), root.filePath("data/" + entry)))
            return false;
    }
    QSettings ini(root.filePath("data/game.ini"), QSettings::IniFormat);
    ini.setValue("development/skipmenu", skipMenu);
    ini.setValue("development/showsplash", false);
    ini.setValue("development/music", false);
    ini.setValue("video/vsync", false);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString titleOf(Display *display, Window window)
{
    XTextProperty property{};
    if (!XGetWMName(display, window, &property) || !property.value)
        return QString();
    const QString title = QString::fromUtf8(reinterpret_cast<const char *>(property.value), int(property.nitems));
    XFree(property.value);
    return title;
}

// The frame rate in the first mapped window's title that carries one, or -1.
double titleFps(Display *display, Window window)
{
    static const QRegularExpression pattern("^Tessalander Outcast - fps: (\\d+\\.\\d+)$");
    const QRegularExpressionMatch match = pattern.match(titleOf(display, window));
    if (match.hasMatch())
        return match.captured(1).toDouble();
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    double fps = -1.0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && fps < 0; ++i)
            fps = titleFps(display, children[i]);
        if (children)
            XFree(children);
    }
    return fps;
}

// Whether the middle of the first viewable window of some size shows anything
// but black: the window is black until its first frame with a page.
bool showsPicture(Display *display)
{
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    bool shows = false;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    for (unsigned int i = 0; i < count && !shows; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable
            || attributes.width < 100 || attributes.height < 100)
            continue;
        XImage *image = XGetImage(display, children[i], attributes.width / 2 - 4, attributes.height / 2 - 4, 8, 8,
                                  AllPlanes, ZPixmap);
        for (int y = 0; image && y < 8 && !shows; ++y) {
            for (int x = 0; x < 8 && !shows; ++x)
                shows = (XGetPixel(image, x, y) & 0xffffff) != 0;
        }
        if (image)
            XDestroyImage(image);
    }
    if (children)
        XFree(children);
    return shows;
}

struct Run
{
    double startupMs = -1.0;
    double onScreenMs = -1.0;
    double fps = -1.0;
    double residentMb = -1.0;
};

// Reads what the game writes as it comes: a pipe nobody empties stops the
// writer once it is full, and with it the game.
class Game
{
public:
    Game(const QString &directory, const QString &display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("SDL_AUDIODRIVER", "dummy");
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(directory);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setReadChannel(QProcess::StandardError);
        m_clock.start();
        m_process.start(QStringLiteral(FUSELING_EXECUTABLE), {});
    }
    ~Game()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    // Milliseconds from the start to the line, or -1 when it did not come in time.
    double waitForLine(const QString &line, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_errors.contains(line) && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
            read(5);
        return m_errors.contains(line) ? double(m_clock.nsecsElapsed()) / 1e6 : -1.0;
    }
    // From the kernel's status of the process; -1 when it cannot be read.
    double residentMb() const
    {
        QFile status(QString("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1.0;
        static const QRegularExpression line("^VmRSS:\\s+(\\d+) kB", QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1.0;
    }
    // Milliseconds from the start until the window shows a picture, or -1.
    double waitForPicture(Display *display, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            if (showsPicture(display))
                return double(m_clock.nsecsElapsed()) / 1e6;
            read(2);
        }
        return -1.0;
    }
    void runFor(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            read(5);
    }

private:
    void read(int ms)
    {
        m_process.waitForReadyRead(ms);
        // Only the newest lines are looked for.
        m_errors = m_errors.right(1 << 16) + QString::fromLocal8Bit(m_process.readAllStandardError());
    }

    QProcess m_process;
    QElapsedTimer m_clock;
    QString m_errors;
};

Run runOnce(const QString &display, bool skipMenu, const QString &line)
{
    Run run;
    QTemporaryDir directory;
    if (!prepare(directory, skipMenu))
        return run;
    Game game(directory.path(), display);
    run.startupMs = game.waitForLine(line, 120000);
    if (run.startupMs < 0)
        return run;
    if (!skipMenu) {
        if (Display *x = XOpenDisplay(display.toLatin1().constData())) {
            run.onScreenMs = game.waitForPicture(x, 60000);
            XCloseDisplay(x);
        }
        game.runFor(2000);
        run.residentMb = game.residentMb();
        return run;
    }
    // Three seconds of the round, then the title's latest report.
    game.runFor(3000);
    if (Display *x = XOpenDisplay(display.toLatin1().constData())) {
        run.fps = titleFps(x, DefaultRootWindow(x));
        XCloseDisplay(x);
    }
    return run;
}

// An X server on a free display for the life of a benchmark; its own
// messages go nowhere, so it never waits on a full pipe. Its only socket is the
// abstract one of its network namespace: runs in other namespaces take the same
// number, and would share and delete a socket file. It never resets, so it never
// remakes its sockets between the game's starts.
class Screen
{
public:
    Screen()
    {
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start("Xvfb",
            {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-nolisten", "unix", "-noreset"});
        if (m_server.waitForStarted(5000) && m_server.waitForReadyRead(10000))
            m_display = ":" + QString::fromLatin1(m_server.readLine().trimmed());
    }
    ~Screen()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

void BM_StartUpToMainMenu(benchmark::State &state)
{
    Screen screen;
    if (screen.display().isEmpty()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    double resident = 0.0;
    std::vector<double> onScreen;
    int runs = 0;
    for (auto _ : state) {
        const Run run = runOnce(screen.display(), false, "pageChanged: main menu");
        if (run.startupMs < 0) {
            state.SkipWithError("the game did not show its main menu");
            break;
        }
        state.SetIterationTime(run.startupMs / 1000.0);
        resident += run.residentMb;
        onScreen.push_back(run.onScreenMs);
        ++runs;
    }
    if (runs > 0) {
        state.counters["resident_mb"] = resident / runs;
        std::sort(onScreen.begin(), onScreen.end());
        state.counters["on_screen_ms"] = onScreen[onScreen.size() / 2];
    }
}
BENCHMARK(BM_StartUpToMainMenu)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StartUpToFirstRound(benchmark::State &state)
{
    Screen screen;
    if (screen.display().isEmpty()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    double fps = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const Run run = runOnce(screen.display(), true, "FuselingClient::data: game 1 started");
        if (run.startupMs < 0) {
            state.SkipWithError("the game did not start its round");
            break;
        }
        state.SetIterationTime(run.startupMs / 1000.0);
        fps += run.fps;
        ++runs;
    }
    if (runs > 0)
        state.counters["fps"] = fps / runs;
}
BENCHMARK(BM_StartUpToFirstRound)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
