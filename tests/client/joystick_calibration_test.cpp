// Finding the pair of axes the user moves, on hand-made samples.
#include "QtPrinters.h"

#include "tests/common/MessageCapture.h"

#include "client/JoystickCalibration.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Collects the pairs that the calibration reports, along with its debug output. The lambda is
// called directly from the emitting code, so results is up to date as soon as addSample() returns
// and no event loop is needed.
class JoystickCalibrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&calibration, &JoystickCalibration::axesCalibrated,
            [this](int axis1, int axis2) { results.append(qMakePair(axis1, axis2)); });
    }

    void repeat(const QList<int> &axes, int times)
    {
        for (int i = 0; i < times; ++i)
            calibration.addSample(axes);
    }

    JoystickCalibration calibration;
    QList<QPair<int, int>> results;
    MessageCapture messages;
};

struct PairCase
{
    const char *name;
    // Samples in the order they are fed. The first one also sets how many axes the closing rest
    // sample has.
    QList<QList<int>> moves;
    int axis1;
    int axis2;
};

void PrintTo(const PairCase &value, std::ostream *out)
{
    *out << value.name;
}

class JoystickCalibrationPairs : public JoystickCalibrationTest, public ::testing::WithParamInterface<PairCase>
{
};

TEST_P(JoystickCalibrationPairs, LettingGoNamesTheMostMovedPair)
{
    for (const QList<int> &axes : GetParam().moves)
        calibration.addSample(axes);
    EXPECT_TRUE(results.isEmpty());
    // The rest sample needs the same number of axes as the moves, since a different count would
    // discard the history instead of ending it.
    calibration.addSample(QList<int>(GetParam().moves.first().size(), 0));
    EXPECT_EQ(results, (QList<QPair<int, int>>({ qMakePair(GetParam().axis1, GetParam().axis2) })));
    EXPECT_EQ(messages.debugLines(),
        QStringList({ QString("JoystickCalibration::setAxisPair: axis pair: %1, %2").arg(GetParam().axis1).arg(GetParam().axis2) }));
}

// Magnitudes are summed per axis. In the first case axis 2 reaches 15000 + 20000 + 3000 = 38000
// and axis 3 reaches 52767. In the tie case axes 0 to 2 all have 0, so axis 0 joins axis 3. The
// pair is reported in ascending order, not by size.
INSTANTIATE_TEST_SUITE_P(Moves, JoystickCalibrationPairs,
    ::testing::Values(
        PairCase{ "AxesTwoAndThree", { { 0, 0, 15000, -12000 }, { 0, 0, 20000, 8000 }, { 0, 0, -3000, 32767 } }, 2, 3 },
        PairCase{ "FirstPair", { { -32768, 0 }, { 0, 32767 } }, 0, 1 },
        PairCase{ "OddBelowEven", { { 10, 9000, 10, 20, 9000, 10 } }, 1, 4 },
        PairCase{ "TieGoesToTheLowerIndex", { { 0, 0, 0, 5 } }, 0, 3 },
        PairCase{ "NegativeValuesCountByMagnitude", { { -30000, -30000, 20000, 20000 } }, 0, 1 }),
    [](const ::testing::TestParamInfo<PairCase> &info) { return std::string(info.param.name); });

TEST_F(JoystickCalibrationTest, RestWithoutHistoryEmitsNothing)
{
    calibration.addSample({ 0, 0, 0, 0 });
    calibration.addSample(QList<int>());
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(messages.debugLines().isEmpty());
}

TEST_F(JoystickCalibrationTest, HistoryIsClearedAfterEachResult)
{
    repeat({ 0, 0, 9000, 9000 }, 3);
    calibration.addSample({ 0, 0, 0, 0 });
    // A second rest sample finds no history and has to add no result. The single sample after it
    // must win with 9000, although axes 2 and 3 had collected 27000 before.
    calibration.addSample({ 0, 0, 0, 0 });
    repeat({ 9000, 9000, 0, 0 }, 1);
    calibration.addSample({ 0, 0, 0, 0 });
    EXPECT_EQ(results, (QList<QPair<int, int>>({ qMakePair(2, 3), qMakePair(0, 1) })));
}

// Samples of a pad that never rests at 0 only slide through a window of the last 1000.
TEST_F(JoystickCalibrationTest, PadNeverAtRestKeepsTheLastThousandSamples)
{
    repeat({ 100, 100, 30000, 100 }, 500);
    // These push the first 500 out of the window. Axis 0 then has 1000 x 1000 = 1 million, axes 1
    // and 3 have 100,000 each and axis 2 has 1000; the tie goes to axis 1.
    repeat({ 1000, 100, 1, 100 }, 1000);
    EXPECT_TRUE(results.isEmpty());
    // Counting all 1500 samples would name axis 2 (15 million) over axis 0 (1.05 million).
    calibration.addSample({ 0, 0, 0, 0 });
    EXPECT_EQ(results, (QList<QPair<int, int>>({ qMakePair(0, 1) })));
}

TEST_F(JoystickCalibrationTest, ANewAxisCountStartsAfresh)
{
    repeat({ 0, 0, 9000, 9000 }, 10);
    // Two axes instead of four drop the ten samples before, so the pair comes from this sample
    // alone.
    calibration.addSample({ 5, 9000 });
    calibration.addSample({ 0, 0 });
    EXPECT_EQ(results, (QList<QPair<int, int>>({ qMakePair(0, 1) })));
}

TEST_F(JoystickCalibrationTest, OneAxisNamesNoPair)
{
    repeat({ 9000 }, 3);
    calibration.addSample({ 0 });
    // With a single axis the result is still signalled, as -1, -1, but the debug line naming a
    // pair is left out.
    EXPECT_EQ(results, (QList<QPair<int, int>>({ qMakePair(-1, -1) })));
    EXPECT_TRUE(messages.debugLines().isEmpty());
}

TEST_F(JoystickCalibrationTest, PollsFeedTheirAxes)
{
    JoystickInfo moved;
    for (int value : { 0, 0, 0, 0, 9000, -9000 })
        moved.appendAxis(value);
    // The button and the hat are set to show that they have no part in the result.
    moved.appendButton(true);
    moved.appendHat(1);
    calibration.addSample(moved);
    JoystickInfo rest;
    // Six axes again, to match the moved poll; another count would start the history afresh.
    for (int i = 0; i < 6; ++i)
        rest.appendAxis(0);
    calibration.addSample(rest);
    EXPECT_EQ(results, (QList<QPair<int, int>>({ qMakePair(4, 5) })));
}

}
