/*
 * Checks which emitter follows which material in InfectedParticles, with nothing rendered. The
 * emitter is the map's key and the material its value, so one material can have several emitters.
 * Stopping marks an emitter and sets its material to null but leaves it in the map, which is why
 * the tests count followers, stopped emitters and map size separately.
 */
#include "TestMaterial.h"

#include "engine/scene/SceneGraph.h"
#include "game/effects/InfectedParticleEmitter.h"
#include "game/effects/InfectedParticles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The swarms' bookkeeping, without a render device: which emitter follows which
// figure, and what stopping does. Their ageing needs a render; see the GL tests.
struct Swarms : testing::Test
{
    // Members are made in the order written, so the graph must stand before the materials that are
    // built with its address.
    SceneGraph graph;
    TestMaterial *red = new TestMaterial(&graph, 514);
    TestMaterial *blue = new TestMaterial(&graph, 514);
    TestMaterial *stranger = new TestMaterial(&graph, 514);
    InfectedParticles swarms;

    int following(Material *material) const
    {
        int n = 0;
        // A range loop over the map yields its values, the materials; stopped() needs the emitters
        // and so goes through iterators for the keys.
        for (Material *m : swarms.emitters())
            n += m == material ? 1 : 0;
        return n;
    }
    int stopped() const
    {
        int n = 0;
        for (auto it = swarms.emitters().constBegin(); it != swarms.emitters().constEnd(); ++it)
            n += it.key()->stopped ? 1 : 0;
        return n;
    }
};

TEST_F(Swarms, StartAndStopFollowTheirFiguresMaterial)
{
    struct Step
    {
        const char *what;
        bool start;
        Material *material;
        int emitters, onRed, onBlue, stopped;
    };
    // The rows run on one swarms object, so each row's counts build on the rows before it.
    const Step steps[] = {
        {"no material starts nothing", true, nullptr, 0, 0, 0, 0},
        {"one swarm round red", true, red, 1, 1, 0, 0},
        {"a second red infection adds a second swarm", true, red, 2, 2, 0, 0},
        {"blue", true, blue, 3, 2, 1, 0},
        {"a material without swarm changes nothing", false, stranger, 3, 2, 1, 0},
        {"stopping no material changes nothing", false, nullptr, 3, 2, 1, 0},
        {"both red swarms stop and forget red", false, red, 3, 0, 1, 2},
        {"stopping red again changes nothing", false, red, 3, 0, 1, 2},
        {"blue stops", false, blue, 3, 0, 0, 3},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.start)
            swarms.start(s.material);
        else
            swarms.stop(s.material);
        EXPECT_EQ(swarms.emitters().size(), s.emitters);
        EXPECT_EQ(following(red), s.onRed);
        EXPECT_EQ(following(blue), s.onBlue);
        // A stopped emitter has a null material, so counting the followers of null must give the
        // same number as the stopped flags.
        EXPECT_EQ(following(nullptr), s.stopped);
        EXPECT_EQ(stopped(), s.stopped);
    }
}

TEST_F(Swarms, ANewEmitterIsAGridOfSixtyFourByFortyEightNotYetMade)
{
    swarms.start(red);
    ASSERT_EQ(swarms.emitters().size(), 1);
    // The first key is sure to be the new emitter because the map holds just one.
    const InfectedParticleEmitter *e = swarms.emitters().firstKey();
    EXPECT_FALSE(e->initialized);
    EXPECT_EQ(e->gridWidth * e->gridHeight, 3072);
    EXPECT_EQ(e->gridWidth, 64);
    EXPECT_FLOAT_EQ(e->fieldScale, 0.2f);
    EXPECT_FLOAT_EQ(e->particleSize, 60.0f);
    EXPECT_EQ(e->age, 0.0f);
    EXPECT_EQ(e->current, 0);
}

TEST_F(Swarms, UpdateKeepsTheTimeStepAndOnlyAgedEmittersGo)
{
    swarms.start(red);
    swarms.start(blue);
    swarms.stop(blue);
    // A stopped swarm ages only while it is rendered; before that it stays.
    for (float dt : {1.0f, 150.0f, 200.0f}) {
        // The steps add up to 351 units, yet neither the running nor the stopped swarm leaves:
        // update() stores the step, and clear() is what empties the map here.
        swarms.update(dt);
        EXPECT_EQ(swarms.timeStep(), dt);
        EXPECT_EQ(swarms.emitters().size(), 2);
    }
    swarms.clear();
    EXPECT_TRUE(swarms.emitters().isEmpty());
}

} // namespace
