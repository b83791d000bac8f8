// The built executable ended by a signal, as a terminal's Ctrl+C or a
// desktop's log-out ends it: the same orderly stop as closing its window.
#include "GameDataDirectory.h"
#include "GameProcess.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(ExecutableSignals, SigtermAndSigintEndTheGameCleanlyWithExitCodeZero)
{
    struct Case {
        int number;
        SettingsValues settings;
        const char *ready;  // written once the game is up
        bool hosts;
    };
    const SettingsValues quiet = {{"development/showsplash", false}, {"development/music", false}};
    SettingsValues hosted = quiet;
    hosted.push_back({"development/skipmenu", true});
    hosted.push_back({"creategamesingle/botcount", 0});
    const Case cases[] = {
        {SIGTERM, hosted, "FuselingClient::data: game 1 started", true},
        {SIGINT, quiet, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        GameDataDirectory directory(c.settings);
        ASSERT_TRUE(directory.isValid());
        VirtualScreen screen;
        ASSERT_FALSE(screen.display().isEmpty());
        GameProcess game(directory.path(), screen.display());
        ASSERT_TRUE(game.process().waitForStarted(5000));
        if (c.ready)
            ASSERT_TRUE(game.waitForLine(c.ready, 180000)) << game.errors().toStdString();
        WindowProbe probe(screen.display());
        ASSERT_TRUE(probe.isOpen());
        // A second of painted frames: the menus and SDL are up.
        ASSERT_TRUE(poll([&] { return probe.find(QStringLiteral("Tessalander Outcast - fps: ")); }, 120000))
            << game.errors().toStdString();

        ASSERT_EQ(::kill(pid_t(game.process().processId()), c.number), 0);
        ASSERT_TRUE(game.waitForExit(120000)) << game.errors().toStdString();
        EXPECT_EQ(game.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.process().exitCode(), 0) << game.errors().toStdString();
        EXPECT_EQ(game.errors().contains("Server::~Server"), c.hosts) << game.errors().toStdString();
        EXPECT_FALSE(game.errors().contains("QThread: Destroyed while thread is still running"));
    }
}

} // namespace
