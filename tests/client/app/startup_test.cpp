// The built executable, started as a player starts it: in a directory of its
// own beside a data/ tree, on an X display of its own, looked at and closed
// from outside as a desktop would.
#include "GameDataDirectory.h"
#include "WindowProbe.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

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

// An X server on a free display, 1280 x 800, for the life of the test.
class VirtualScreen
{
public:
    VirtualScreen()
    {
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
        if (m_server.waitForStarted(5000) && m_server.waitForReadyRead(10000))
            m_display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
    }
    ~VirtualScreen()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// The program's standard error, read as it comes.
class Game
{
public:
    Game(const QString &directory, const QString &display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
    ~Game()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool waitForLine(const QString &text, int timeoutMs)
    {
        return poll([&] {
            m_process.waitForReadyRead(20);
            m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
            return m_errors.contains(text) || m_process.state() == QProcess::NotRunning;
        }, timeoutMs) && m_errors.contains(text);
    }
    bool waitForExit(int timeoutMs)
    {
        const bool finished = m_process.waitForFinished(timeoutMs);
        m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        return finished;
    }
    QProcess &process() { return m_process; }
    const QString &errors() const { return m_errors; }

private:
    QProcess m_process;
    QString m_errors;
};

TEST(Executable, OpensTheTitledWindowStartsAGameAndEndsCleanlyWhenClosed)
{
    GameDataDirectory directory({{"development/skipmenu", true}, {"development/showsplash", false},
                                 {"development/music", false}});
    ASSERT_TRUE(directory.isValid());
    VirtualScreen screen;
    ASSERT_FALSE(screen.display().isEmpty());
    Game game(directory.path(), screen.display());
    ASSERT_TRUE(game.process().waitForStarted(5000));

    ASSERT_TRUE(game.waitForLine("FuselingClient::data: game 1 started", 180000)) << game.errors().toStdString();
    WindowProbe probe(screen.display());
    ASSERT_TRUE(probe.isOpen());
    // The title carries the frame rate once a second of frames has passed.
    const QString titled = QStringLiteral("Tessalander Outcast - fps: ");
    ASSERT_TRUE(poll([&] { return probe.find(titled); }, 60000));
    EXPECT_TRUE(QRegularExpression("^Tessalander Outcast - fps: \\d+\\.\\d\\d$").match(probe.title()).hasMatch())
        << probe.title().toStdString();
    EXPECT_EQ(probe.size(), QSize(1024, 576));
    const QImage picture = probe.grab();
    ASSERT_EQ(picture.size(), QSize(1024, 576));
    savePictureBesideLog(picture);
    // Not a black window: at least the HUD is drawn over the round.
    int lit = 0;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4)
            lit += qGray(picture.pixel(x, y)) > 16 ? 1 : 0;
    }
    EXPECT_GT(lit, (picture.width() / 4) * (picture.height() / 4) / 100);

    probe.requestClose();
    ASSERT_TRUE(game.waitForExit(30000)) << game.errors().toStdString();
    EXPECT_EQ(game.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.process().exitCode(), 0) << game.errors().toStdString();
    EXPECT_TRUE(game.errors().contains("Server::~Server"));
    EXPECT_FALSE(game.errors().contains("QThread: Destroyed while thread is still running"));

    EXPECT_EQ(directory.value("video/width").toInt(), 1024);
    EXPECT_EQ(directory.value("video/height").toInt(), 576);
    EXPECT_EQ(directory.value("style/colormap").toMap().size(), 10);
}

} // namespace
