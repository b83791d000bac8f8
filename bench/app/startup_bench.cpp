// The built game as a player starts it, on an X display of its own: how long
// from the start of the process to the first round of its automatic game, and
// how many frames a second that castle round gets, as the window title says.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <benchmark/benchmark.h>

namespace {

// A temporary directory holding links to the built data/ and a settings file of its own.
bool prepare(QTemporaryDir &directory)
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
    ini.setValue("development/skipmenu", true);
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

struct Run
{
    double startupMs = -1.0;
    double fps = -1.0;
};

Run runOnce(const QString &display)
{
    Run run;
    QTemporaryDir directory;
    if (!prepare(directory))
        return run;
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    game.setProcessEnvironment(environment);
    game.setWorkingDirectory(directory.path());
    QElapsedTimer clock;
    clock.start();
    game.start(QStringLiteral(FUSELING_EXECUTABLE), {});
    QString errors;
    QDeadlineTimer deadline(120000);
    while (!errors.contains("FuselingClient::data: game 1 started") && !deadline.hasExpired()
           && game.state() != QProcess::NotRunning) {
        game.waitForReadyRead(5);
        errors += QString::fromLocal8Bit(game.readAllStandardError());
    }
    if (errors.contains("FuselingClient::data: game 1 started"))
        run.startupMs = double(clock.nsecsElapsed()) / 1e6;
    // Three seconds of the round, then the title's latest report.
    QThread::msleep(3000);
    if (Display *x = XOpenDisplay(display.toLatin1().constData())) {
        run.fps = titleFps(x, DefaultRootWindow(x));
        XCloseDisplay(x);
    }
    game.kill();
    game.waitForFinished(10000);
    return run;
}

void BM_StartUpToFirstRound(benchmark::State &state)
{
    QProcess screen;
    screen.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    if (!screen.waitForStarted(5000) || !screen.waitForReadyRead(10000)) {
        state.SkipWithError("no Xvfb");
        return;
    }
    const QString display = ":" + QString::fromLatin1(screen.readLine().trimmed());
    double fps = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const Run run = runOnce(display);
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
    screen.terminate();
    screen.waitForFinished(5000);
}
BENCHMARK(BM_StartUpToFirstRound)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
