// The window closed by the desktop, time after time, as players close it: with
// the GL driver's worker threads. A close that sets a draw going that never
// ends shows only now and then, so one start is not enough.
#include "GameDataDirectory.h"
#include "GameProcess.h"
#include "WindowProbe.h"

#include <gtest/gtest.h>

namespace {

constexpr int Closes = 50;
// Far beyond an ordinary end, which takes a second or two under the sanitizers.
constexpr int CloseMs = 10000;

TEST(ClosedByItsWindow, EndsWithZeroEveryTime)
{
    GameDataDirectory directory({{"development/showsplash", false}, {"development/music", false}});
    ASSERT_TRUE(directory.isValid());
    VirtualScreen screen;
    ASSERT_FALSE(screen.display().isEmpty());
    for (int close = 1; close <= Closes; ++close) {
        SCOPED_TRACE(close);
        GameProcess game(directory.path(), screen.display(), GameProcess::WorkerThreads);
        ASSERT_TRUE(game.waitForLine("pageChanged: main menu", StartUpMs)) << game.errors().toStdString();
        WindowProbe probe(screen.display());
        ASSERT_TRUE(poll([&] { return probe.find("Tessalander Outcast"); }, EndMs));
        probe.requestClose();
        ASSERT_TRUE(game.waitForExit(CloseMs)) << game.errors().right(4000).toStdString();
        ASSERT_EQ(game.process().exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(game.process().exitCode(), 0) << game.errors().right(4000).toStdString();
    }
}

} // namespace
