/*
 * Runs spark emitters through creation, launch, flight, moving and deletion, and checks the sparks
 * by stepping them with FuseParticle::update(). An emitter adds 100 sparks to a static registry
 * shared by all emitters, and keeps a list of pointers to the same objects. Time advances when a
 * test calls update(), so ages and flight lengths are exact numbers of units. Deleting an emitter
 * marks its sparks as dying but leaves them registered until they land. FuseParticle::clear()
 * empties the registry at once, so emitters are released before it runs.
 */
#include "tests/common/MessageCapture.h"

#include "game/effects/FuseParticle.h"
#include "game/effects/FuseParticleEmitter.h"
#include "server/common/Random.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The registry is static and outlives a test, so it is emptied both before and after each one. The
// fixed seed makes delays, jitter and velocities repeatable.
class FuseSparks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Random::seed(2801);
        FuseParticle::clear();
    }
    void TearDown() override { FuseParticle::clear(); }

    // Counts over the shared registry, so sparks of every emitter are included, also those whose
    // emitter is gone.
    static int visibleCount()
    {
        int n = 0;
        for (int i = 0; i < FuseParticle::particles().count(); ++i)
            n += FuseParticle::particles()[i]->isVisible() ? 1 : 0;
        return n;
    }
};

const Vector tip(4.5f, -3.5f, 0.6f);

TEST_F(FuseSparks, AnEmitterRegistersAHundredResetSparksAtItsTip)
{
    FuseParticleEmitter emitter(tip);
    ASSERT_EQ(emitter.particles().count(), 100);
    ASSERT_EQ(FuseParticle::particles().count(), 100);
    // Guards against a generator that gives every spark the same delay, which the range checks
    // below would accept.
    bool delaysDiffer = false;
    for (int i = 0; i < 100; ++i) {
        const FuseParticle *p = emitter.particles()[i];
        // The emitter's list and the registry hold the same pointers in the same order while this
        // is the sole emitter.
        EXPECT_EQ(FuseParticle::particles()[i], p);
        EXPECT_FLOAT_EQ(p->size(), 1.0f);
        EXPECT_FALSE(p->isVisible());
        EXPECT_FALSE(p->isDying());
        EXPECT_EQ(p->origin().x, tip.x);
        EXPECT_EQ(p->drawPosition().z, tip.z);
        // Jitter 0..0.099 on each axis.
        const Vector jitter = p->position() - tip;
        for (float d : {jitter.x, jitter.y, jitter.z}) {
            EXPECT_GE(d, -1e-6f);
            EXPECT_LE(d, 0.099f + 1e-6f);
        }
        EXPECT_GE(p->delay(), 0.0f);
        EXPECT_LE(p->delay(), 99.0f);
        // Delays are whole numbers, which the launch checks in other tests rely on.
        EXPECT_EQ(p->delay(), float(int(p->delay())));
        // Velocity components in (k * 0.02 - 0.75) * 0.3 and (k * 0.015 - 0.75) * 0.3.
        EXPECT_GE(p->velocity().x, -0.225f - 1e-6f);
        // With k = 99 this is (1.98 - 0.75) * 0.3 = 0.369. The z bound below uses the smaller
        // factor and gives (1.485 - 0.75) * 0.3 = 0.2205.
        EXPECT_LE(p->velocity().x, (99 * 0.02f - 0.75f) * 0.3f + 1e-6f);
        EXPECT_LE(p->velocity().z, (99 * 0.015f - 0.75f) * 0.3f + 1e-6f);
        delaysDiffer = delaysDiffer || p->delay() != emitter.particles()[0]->delay();
    }
    EXPECT_TRUE(delaysDiffer);
}

TEST_F(FuseSparks, TheSameSeedGivesTheSameSparks)
{
    // Held by pointer so that the emitter can go before clear() deletes the sparks it points to.
    // The delay and velocity are copied out first for the same reason.
    auto first = std::make_unique<FuseParticleEmitter>(tip);
    const float delay = first->particles()[7]->delay();
    const Vector velocity = first->particles()[7]->velocity();
    first.reset();
    FuseParticle::clear();
    Random::seed(2801);
    FuseParticleEmitter second(tip);
    EXPECT_EQ(second.particles()[7]->delay(), delay);
    EXPECT_EQ(second.particles()[7]->velocity().y, velocity.y);
}

TEST_F(FuseSparks, ANewEmitterShowsNoSparkAtOnceAndEachLaunchesAfterItsDelay)
{
    FuseParticleEmitter emitter(tip);
    // Copied before the first update, so the comparison uses the delays drawn at creation.
    float delays[100];
    for (int i = 0; i < 100; ++i)
        delays[i] = emitter.particles()[i]->delay();
    // A step of zero launches nothing, not even a spark with delay 0, because age must exceed the
    // delay: 0 < 0 is false.
    FuseParticle::update(0.0f);
    EXPECT_EQ(visibleCount(), 0);
    // A flight lasts four steps of 10 units, so up to age 30 no launched spark has landed yet.
    for (float age = 10.0f; age <= 30.0f; age += 10.0f) {
        FuseParticle::update(10.0f);
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(emitter.particles()[i]->isVisible(), delays[i] < age) << "spark " << i << " at age " << age;
    }
    // At age 30 the delays spread over 0 to 99 leave some sparks flying and others still waiting.
    EXPECT_GT(visibleCount(), 0);
    EXPECT_LT(visibleCount(), 100);
}

TEST_F(FuseSparks, AFlightFallsShrinksAndEndsInAResetAfterFortyUnits)
{
    FuseParticleEmitter emitter(tip);
    FuseParticle *p = emitter.particles()[0];
    // Skip the wait: age past the delay, one unit at a time.
    while (!p->isVisible())
        FuseParticle::update(1.0f);
    // The update that made the spark visible was already its first flying step, so its size is now
    // 0.975 and not 1.
    int steps = 1;
    float vy = p->velocity().y;
    while (p->isVisible()) {
        // position() stays at the launch point during the flight. The drawn place is computed from
        // it as start plus velocity times flight time.
        const Vector start = p->position();
        const Vector velocity = p->velocity();
        const float flight = p->flightTime();
        EXPECT_NEAR(p->size(), 1.0f - 0.025f * steps, 1e-5f);
        EXPECT_NEAR(p->drawPosition().x, start.x + velocity.x * flight, 1e-5f);
        EXPECT_NEAR(p->drawPosition().y, start.y + velocity.y * flight, 1e-5f);
        // The tiny allowance is for the first round, where vy was read from this same step and the
        // two are equal.
        EXPECT_LT(velocity.y, vy + 1e-7f);
        vy = velocity.y;
        FuseParticle::update(1.0f);
        ++steps;
        // Ends the test if the spark never lands, instead of looping for ever.
        ASSERT_LE(steps, 40);
    }
    // Size 1 - 0.025 * 40 falls below 0.01 on the fortieth flying step.
    EXPECT_EQ(steps, 40);
    // The emitter still lives, so landing resets the spark for another round and keeps it in the
    // registry.
    EXPECT_FLOAT_EQ(p->size(), 1.0f);
    EXPECT_EQ(p->flightTime(), 0.0f);
    EXPECT_EQ(p->age(), 0.0f);
    EXPECT_EQ(FuseParticle::particles().count(), 100);
}

TEST_F(FuseSparks, DeletedEmitterLeavesItsSparksFlyingUntilEachFlightEnds)
{
    // Created first, so its sparks fill the first 100 places of the registry and the later ones
    // are removed from behind them.
    FuseParticleEmitter other(Vector(1.5f, -1.5f, 0.6f));
    auto emitter = std::make_unique<FuseParticleEmitter>(tip);
    // A copy of the pointer list, since the emitter's own list goes with it. It is not read again
    // after the sparks leave the registry.
    const Array<FuseParticle *> own = emitter->particles();
    emitter.reset();
    ASSERT_EQ(FuseParticle::particles().count(), 200);
    for (int i = 0; i < own.count(); ++i)
        EXPECT_TRUE(own[i]->isDying());
    for (int i = 0; i < other.particles().count(); ++i)
        EXPECT_FALSE(other.particles()[i]->isDying());

    // Dying sparks that had not started start at once.
    FuseParticle::update(0.5f);
    for (int i = 0; i < own.count(); ++i)
        EXPECT_TRUE(own[i]->isVisible());

    // After 0.5 + 39 units the size is 1 - 0.025 * 39.5 = 0.0125, still above 0.01. One more unit
    // takes it below and removes the dying sparks.
    for (int step = 0; step < 39; ++step)
        FuseParticle::update(1.0f);
    EXPECT_EQ(FuseParticle::particles().count(), 200);
    FuseParticle::update(1.0f);
    ASSERT_EQ(FuseParticle::particles().count(), 100);
    // The other emitter's sparks remain, in their order.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(FuseParticle::particles()[i], other.particles()[i]);
    // Long enough for the other sparks to land and restart, which must not shrink the registry.
    for (int step = 0; step < 200; ++step)
        FuseParticle::update(1.0f);
    EXPECT_EQ(FuseParticle::particles().count(), 100);
}

struct MoveCase {
    const char *name;
    Vector to;
    bool originsFollow;
    bool launchAtOnce;
};

TEST_F(FuseSparks, MovingTheEmitterRetargetsSparksOnlyBeyondATinyStep)
{
    // The first move stays just under the 0.01 limit. The other two lie on either side of the
    // distance at which waiting sparks launch without their delay.
    const MoveCase cases[] = {
        {"jitter below 0.01", Vector(tip.x + 0.0099f, tip.y, tip.z), false, false},
        {"half a cell", Vector(tip.x + 0.5f, tip.y, tip.z), true, false},
        {"more than a cell away", Vector(tip.x, tip.y - 1.2f, tip.z), true, true},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.name);
        FuseParticle::clear();
        FuseParticleEmitter emitter(tip);
        // A move changes the origins but not the position a spark already has, so this value must
        // survive setPosition().
        const Vector start = emitter.particles()[3]->position();
        emitter.setPosition(c.to);
        EXPECT_EQ(emitter.previousPosition().x, tip.x);
        EXPECT_EQ(emitter.position().y, c.to.y);
        for (int i = 0; i < 100; ++i) {
            const FuseParticle *p = emitter.particles()[i];
            // Both axes are compared because the cases move along different ones.
            EXPECT_EQ(p->origin().x == c.to.x && p->origin().y == c.to.y, c.originsFollow);
        }
        EXPECT_EQ(emitter.particles()[3]->position().x, start.x);
        FuseParticle::update(0.5f);
        // Only sparks with delay 0 would launch after half a unit without the move.
        int launched = 0;
        for (int i = 0; i < 100; ++i)
            launched += emitter.particles()[i]->isVisible() ? 1 : 0;
        // With whole delays from 0 to 99 about one spark in a hundred has delay 0, so a bound of
        // 10 leaves ample room.
        if (c.launchAtOnce)
            EXPECT_EQ(launched, 100);
        else
            EXPECT_LT(launched, 10);
    }
}

TEST_F(FuseSparks, ClearDeletesEverySparkAtOnce)
{
    {
        // The inner block destroys both emitters after 30 units, leaving 200 dying sparks, some of
        // them in flight. Those of c bring the count to 300.
        FuseParticleEmitter a(tip);
        FuseParticleEmitter b(tip);
        FuseParticle::update(30.0f);
    }
    auto c = std::make_unique<FuseParticleEmitter>(tip);
    ASSERT_EQ(FuseParticle::particles().count(), 300);
    // The scene lets go of its emitters before it deletes the sparks.
    c.reset();
    FuseParticle::clear();
    EXPECT_EQ(FuseParticle::particles().count(), 0);
    // Updating an empty registry must do nothing.
    FuseParticle::update(1.0f);
    EXPECT_EQ(FuseParticle::particles().count(), 0);
}

TEST_F(FuseSparks, AMissingSpriteWarnsAndStillSetsTheTipOffset)
{
    // An empty working directory makes the relative path of the sprite fail. The old directory is
    // restored right after the call, before the temporary one is deleted.
    QTemporaryDir empty;
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
    MessageCapture messages;
    FuseParticle::initialize();
    QDir::setCurrent(here);
    EXPECT_TRUE(messages.contains("FuseParticle::initialize(): particle texture missing"));
    EXPECT_EQ(FuseParticle::texture(), 0u);
    EXPECT_FLOAT_EQ(FuseParticle::tipOffset().x, 0.36f);
    EXPECT_FLOAT_EQ(FuseParticle::tipOffset().y, 0.15f);
    EXPECT_FLOAT_EQ(FuseParticle::tipOffset().z, 0.48f);
}

} // namespace
