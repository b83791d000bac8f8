// The built executable ended by a signal, as a terminal's Ctrl+C or a
// desktop's log-out ends it: the same orderly stop as closing its window.
#include "GameDataDirectory.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

class ExecutableSignals : public ::testing::TestWithParam<int>
{
};

TEST_P(ExecutableSignals, EndTheGameCleanlyWithExitCodeZero)
{
    // The main menu: the window, the sound device and SDL's joysticks are up.
    GameDataDirectory directory({{"development/showsplash", false}, {"development/music", false}});
    ASSERT_TRUE(directory.isValid());
    VirtualScreen screen;
    ASSERT_FALSE(screen.display().isEmpty());
    GameProcess game(directory.path(), screen.display());
    ASSERT_TRUE(game.process().waitForStarted(5000));
    ASSERT_TRUE(game.waitForLine("pageChanged: main menu", 180000)) << game.errors().toStdString();

    ASSERT_EQ(::kill(pid_t(game.process().processId()), GetParam()), 0);
    ASSERT_TRUE(game.waitForExit(120000)) << game.errors().toStdString();
    EXPECT_EQ(game.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.process().exitCode(), 0) << game.errors().toStdString();
    EXPECT_FALSE(game.errors().contains("QThread: Destroyed while thread is still running"));
}

INSTANTIATE_TEST_SUITE_P(TerminalAndDesktop, ExecutableSignals, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

} // namespace
