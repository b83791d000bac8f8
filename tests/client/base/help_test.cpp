/*
 * Checks the two halves of the help texts: HelpManager, which passes a message on through its
 * messageAdded signal, and HelpElement, which holds one message with its delay and its time on
 * screen. The manager cases connect a lambda and compare what arrives before the call returns. The
 * element cases set a TestClock to chosen frame times and ask for the state after each frame.
 * Delays are given in milliseconds and frame times in seconds.
 */
#include "QStringPrinter.h"
#include "TestClock.h"

#include "client/base/HelpElement.h"
#include "client/base/HelpManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// One messageAdded emission with its enums as plain ints, so that an expected row can be written
// as a braced list and compared in one go.
struct Posted
{
    QString page;
    QString message;
    int severity;
    int location;
    int delay;

    bool operator==(const Posted &other) const
    {
        return page == other.page && message == other.message && severity == other.severity
               && location == other.location && delay == other.delay;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Posted. Without it a failed comparison would not show the fields in readable form.
void PrintTo(const Posted &posted, std::ostream *out)
{
    *out << posted.page.toStdString() << "/" << posted.message.toStdString() << " " << posted.severity
         << " " << posted.location << " " << posted.delay;
}

// A start other than zero catches code that measures from the clock's zero instead of from start()
// or show(). 3.25 is exact in a float, and so are 3.25 + 15 and 3.25 + 8, so the on-time frames do
// not hang on rounding.
const float startTime = 3.25f;
}

TEST(HelpManager, EveryFormPassesItsMessageOnBeforeReturning)
{
    using Constants::HelpLocation;
    using Constants::HelpSeverity;
    struct Case { std::function<void(HelpManager *)> post; Posted expected; };
    // The first two rows leave arguments out and so pin the defaults: location 1 and delay 0. The
    // semicolon in "a;b" arrives untouched, and so does an empty page.
    const Case cases[] = {
        {[](HelpManager *m) { m->addMessage("page", "text", Constants::SeverityError); },
         {"page", "text", 1, 1, 0}},
        {[](HelpManager *m) { m->addMessage("", "a;b", Constants::SeverityInformation, Constants::LocationBottomLeft); },
         {"", "a;b", 0, 2, 0}},
        {[](HelpManager *m) { m->addMessage("main", "hint", Constants::SeverityInformation, Constants::LocationTopLeft, 15000); },
         {"main", "hint", 0, 0, 15000}},
    };
    for (const Case &c : cases) {
        // The receiver is the connection's context object: its end cuts the connection. Without it
        // the lambda of one pass would stay connected to the singleton and write into a vector
        // that is gone.
        QObject receiver;
        std::vector<Posted> received;
        QObject::connect(HelpManager::instance(), &HelpManager::messageAdded, &receiver,
                         [&](const QString &page, const QString &message, HelpSeverity severity,
                             HelpLocation location, int delay) {
                             received.push_back({page, message, severity, location, delay});
                         });
        c.post(HelpManager::instance());
        // No event loop runs between the post and this check, so a queued delivery would leave the
        // vector empty.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received.front(), c.expected);
    }
    EXPECT_EQ(HelpManager::instance(), HelpManager::instance());
}

TEST(HelpManager, TheShortFormIsASlotOthersCanConnectByName)
{
    QObject receiver;
    std::vector<Posted> received;
    QObject::connect(HelpManager::instance(), &HelpManager::messageAdded, &receiver,
                     [&](const QString &page, const QString &message, Constants::HelpSeverity severity,
                         Constants::HelpLocation location, int delay) {
                         received.push_back({page, message, severity, location, delay});
                     });
    // The call goes through the meta-object by name, so it fails if the three-argument form is no
    // longer a slot or its parameter types change. The omitted location and delay arrive as 1 and
    // 0.
    ASSERT_TRUE(QMetaObject::invokeMethod(HelpManager::instance(), "addMessage", Qt::DirectConnection,
                                          Q_ARG(QString, "lounge"), Q_ARG(QString, "joined"),
                                          Q_ARG(Constants::HelpSeverity, Constants::SeverityInformation)));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front(), (Posted{"lounge", "joined", 0, 1, 0}));
}

TEST(HelpElement, KeepsWhatItWasMadeWith)
{
    // The constructor takes severity and location as ints and the delay in milliseconds. Making an
    // element neither shows it nor starts its delay.
    HelpElement element("options", "line one;line two", 1, 3, 500);
    EXPECT_EQ(element.page(), "options");
    EXPECT_EQ(element.message(), "line one;line two");
    EXPECT_EQ(element.severity(), 1);
    EXPECT_EQ(element.location(), 3);
    EXPECT_TRUE(element.hasDelay());
    EXPECT_FALSE(element.isShown());
    EXPECT_FALSE(element.isTimedOut());
    EXPECT_FALSE(element.isFinished());
    EXPECT_EQ(HelpElement::minimumTime(), 2000);
    // Fade-in, display and fade-out add up to 1000 + 6000 + 1000 = 8000 ms, the eight seconds
    // after which a shown element times out below. Changing one of them means checking that case
    // too.
    EXPECT_EQ(HelpElement::fadeInTime(), 1000);
    EXPECT_EQ(HelpElement::displayTime(), 6000);
    EXPECT_EQ(HelpElement::shownTime(), 6000);
    EXPECT_EQ(HelpElement::fadeOutTime(), 1000);
}

TEST(HelpElement, ADelayIsReadyInTheFirstFrameAtOrAfterItsEnd)
{
    // Frames after the start, in seconds, and whether the element is ready after each.
    struct Case { const char *name; std::vector<std::pair<float, bool>> frames; };
    // The delay is 15000 ms, so 14.99 s is too early and 15.0 s is on time. When no frame falls on
    // the due moment the next one counts, as 15.4 s does after 14.9 s, and the element then stays
    // ready.
    const Case cases[] = {
        {"just before, then on time", {{14.99f, false}, {15.0f, true}}},
        {"straddling the due time", {{7.5f, false}, {14.9f, false}, {15.4f, true}, {30.0f, true}}},
        {"one late frame", {{40.0f, true}}},
    };
    for (const Case &c : cases) {
        TestClock clock;
        // The clock is set before start(), as the delay is measured from the frame in which it
        // begins.
        clock.frameAt(startTime);
        HelpElement element("", "text", 0, 1, 15000);
        EXPECT_FALSE(element.isReady()) << c.name;
        element.start();
        EXPECT_TRUE(element.isDelayStarted()) << c.name;
        for (const auto &[after, ready] : c.frames) {
            clock.frameAt(startTime + after);
            EXPECT_EQ(element.isReady(), ready) << c.name << " at " << after;
            // The delay counts as started only while it runs, so the two states are opposites in
            // every frame after start().
            EXPECT_EQ(element.isDelayStarted(), !ready) << c.name << " at " << after;
        }
    }
}

TEST(HelpElement, StartingTwiceRunsOneTimer)
{
    TestClock clock;
    clock.frameAt(startTime);
    HelpElement element("", "text", 0, 1, 15000);
    element.start();
    clock.frameAt(startTime + 10.0f);
    // A second start() during the delay changes nothing: the element is ready at 15 s, not at 10 +
    // 15 = 25 s.
    element.start();
    clock.frameAt(startTime + 15.0f);
    EXPECT_TRUE(element.isReady());
    EXPECT_FALSE(element.isDelayStarted());

    // A delay started anew runs alone: a second timer from the start at ten
    // seconds would end it at 25 s instead of 31 s.
    clock.frameAt(startTime + 16.0f);
    // After a delay has ended start() begins a full new one, due at 16 + 15 = 31 s.
    element.start();
    clock.frameAt(startTime + 25.0f);
    EXPECT_TRUE(element.isDelayStarted());
    clock.frameAt(startTime + 31.0f);
    EXPECT_FALSE(element.isDelayStarted());
}

TEST(HelpElement, WithoutADelayItIsReadyAtOnceAndStartsNothing)
{
    // Zero and negative delays both mean no delay. The element is ready before start(), and
    // start() leaves it as it was.
    for (int delay : {0, -5}) {
        TestClock clock;
        HelpElement element("", "text", 0, 1, delay);
        EXPECT_FALSE(element.hasDelay()) << delay;
        EXPECT_TRUE(element.isReady()) << delay;
        element.start();
        EXPECT_FALSE(element.isDelayStarted()) << delay;
        EXPECT_TRUE(element.isReady()) << delay;
    }
}

TEST(HelpElement, AShownElementTimesOutInTheFirstFrameEightSecondsLater)
{
    struct Case { const char *name; std::vector<std::pair<float, bool>> frames; };
    // Time on screen runs from show(), here at 3.25 s, so the limit falls at 11.25 s on the clock.
    // The very first frame, a sixtieth of a second later, must not end it.
    const Case cases[] = {
        {"just before, then on time", {{7.99f, false}, {8.0f, true}}},
        {"straddling", {{1.0f / 60, false}, {4.0f, false}, {7.9f, false}, {8.3f, true}, {20.0f, true}}},
    };
    for (const Case &c : cases) {
        TestClock clock;
        clock.frameAt(startTime);
        HelpElement element("", "text", 0, 1, 0);
        element.show();
        EXPECT_TRUE(element.isShown()) << c.name;
        for (const auto &[after, timedOut] : c.frames) {
            clock.frameAt(startTime + after);
            EXPECT_EQ(element.isTimedOut(), timedOut) << c.name << " at " << after;
            // In these cases timing out is all that finishes an element, so both answers change in
            // the same frame.
            EXPECT_EQ(element.isFinished(), timedOut) << c.name << " at " << after;
        }
    }
}
