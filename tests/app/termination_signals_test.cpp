// The termination signals in process: a signal taken before the event loop
// runs, a second signal during a shutdown, and the interrupted code's errno.
#include "tests/common/WaitCeiling.h"

#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

// Raised and taken as start-up's own event processing would take it.
void takeOne(TerminationSignals &termination)
{
    QSignalSpy taken(&termination, &TerminationSignals::received);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.count() == 1; }, WaitCeiling));
}

TEST(TerminationSignals, OneTakenDuringStartUpEndsTheEventLoopAsSoonAsItRuns)
{
    TerminationSignals termination;
    takeOne(termination);
    termination.quitOnReceived(QCoreApplication::instance());
    QTimer ceiling;
    QObject::connect(&ceiling, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    ceiling.start(WaitCeiling);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(TerminationSignals, ASecondOneAfterTheFirstIsTakenEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TerminationSignals termination;
            takeOne(termination);
            ::raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST(TerminationSignals, TheInterruptedCodeKeepsItsErrno)
{
    TerminationSignals termination;
    // More signals than the pipe holds bytes: the handler's next write fails.
    for (int i = 0; i < (1 << 17); ++i)
        ::raise(SIGINT);
    errno = EDOM;
    ::raise(SIGINT);
    EXPECT_EQ(errno, EDOM);
}

} // namespace
