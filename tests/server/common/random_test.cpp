/*
 * Checks the shared random generator: equal seeds repeat a sequence, values keep to their limits,
 * and a fixed seed withstands reseeding from the clock. The generator's state is global, so each
 * test seeds it before drawing.
 */
#include "server/common/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> draw(quint32 seed, int count)
{
    Random::seed(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Random::next());
    return values;
}

}

TEST(Random, SameSeedRepeatsTheSequence)
{
    // Each draw() reseeds first, so the order in which the two arguments are evaluated does not
    // matter.
    EXPECT_EQ(draw(42, 16), draw(42, 16));
    EXPECT_NE(draw(42, 16), draw(43, 16));
}

TEST(Random, ValuesStayInRange)
{
    Random::seed(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, Random::Max);
        const int b = Random::bounded(5);
        ASSERT_GE(b, 0);
        ASSERT_LT(b, 5);
    }
    EXPECT_EQ(Random::bounded(0), 0);
    EXPECT_EQ(Random::bounded(-3), 0);
}

// A fixed seed is for the rest of the process, so this test runs last in its own executable.
TEST(RandomFixed, SeedsFromTheClockLeaveAFixedSequenceAlone)
{
    Random::fixSeed(99);
    std::vector<int> fixed;
    for (int i = 0; i < 8; ++i) {
        // Reseeding before each draw must change nothing, or the eight values would differ from an
        // undisturbed run of seed 99.
        Random::seedFromTime();
        fixed.push_back(Random::next());
    }
    Random::seed(99);
    std::vector<int> plain;
    for (int i = 0; i < 8; ++i)
        plain.push_back(Random::next());
    EXPECT_EQ(fixed, plain);
}
