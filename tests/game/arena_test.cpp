/*
 * Drives the arena's drawable through the life of its map items and checks the nodes, effects and
 * camera shake that result. A test creates items with make, which keeps them alive in the fixture,
 * hands their pointers to the scene, steps time with fixture.frame and reads the state back. Frame
 * times are absolute and run at 62.5 units to a second, so decay depends on the difference between
 * two calls. The Map2d test needs none of this and works on a bare grid.
 */
#include "ArenaFixture.h"

#include "engine/scene/Dummy.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/GameDrawable.h"
#include "game/Map2d.h"
#include "game/PlayerItem.h"
#include "game/Skull.h"
#include "game/effects/Extra.h"
#include "game/effects/ExtraExplosion.h"
#include "game/effects/ExtraReveal.h"
#include "game/effects/FuseParticle.h"
#include "game/effects/FuseParticleEmitter.h"
#include "game/levels/Level.h"
#include "server/world/BlockMapItem.h"
#include "server/world/BombMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/StoneMapItem.h"
#include "server/common/Random.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const float Pi = 3.14159265f;

// The tolerance is absolute and applies to each axis separately, not to the distance.
bool near(const Vector &a, const Vector &b, float tolerance = 1e-4f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

bool sameMatrix(const Matrix &a, const Matrix &b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tolerance)
            return false;
    }
    return true;
}

// Multiplies from left to right, starting with the identity, so the first step listed is the first
// applied to a point. Scale before move therefore leaves the offset at its full size.
Matrix engineOrder(std::initializer_list<Matrix> steps)
{
    Matrix m;
    for (const Matrix &s : steps)
        m = m * s;
    return m;
}

Matrix rotZ(float a) { Matrix m; m.makeRotationZ(a); return m; }
Matrix scale(float s) { Matrix m; m.makeScale(s, s, s); return m; }
Matrix move(float x, float y, float z) { Matrix m; m.makeTranslation(x, y, z); return m; }

// Members are destroyed in reverse order, so the items go before the fixture that holds the scene.
// The scene must be cleared in TearDown, or it would still hold pointers to items that are gone.
class Arena : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a scene
        // that did not load.
        ASSERT_TRUE(fixture.loaded());
        scene().setPlayfieldSize(13, 11);
    }

    // The client removes its items from the scene before it deletes them.
    void TearDown() override { scene().clear(); }

    GameDrawable &scene() { return fixture.scene(); }
    template <class T, class... Args>
    T &make(Args... args)
    {
        // The vector owns the item through a pointer, so the returned reference stays valid when
        // later calls make the vector grow.
        items.emplace_back(new T(args...));
        return static_cast<T &>(*items.back());
    }

    ArenaFixture fixture;
    std::vector<std::unique_ptr<MapItem>> items;
};

} // namespace

TEST(Map2d, ResizesAndIgnoresCellsOutside)
{
    struct Case
    {
        int w, h, ew, eh;
    };
    // One side of zero or less makes the whole grid empty: 0 by 5 and 5 by -1 both end as 0 by 0,
    // not as a grid with one side left.
    const Case cases[] = {{13, 11, 13, 11}, {0, 5, 0, 0}, {5, -1, 0, 0}, {-3, -3, 0, 0}, {1, 1, 1, 1}};
    BlockMapItem item(0, 0, 0);
    for (const Case &c : cases) {
        Map2d<MapItem> grid;
        grid.resize(c.w, c.h);
        EXPECT_EQ(grid.width(), c.ew);
        EXPECT_EQ(grid.height(), c.eh);
        // Columns run from 0 to width - 1 and rows from 0 to height - 1, so these are the first
        // cells past the left, right and bottom edges. Writing there must be ignored and reading
        // must give null.
        grid.set(-1, 0, &item);
        grid.set(c.ew, 0, &item);
        grid.set(0, c.eh, &item);
        EXPECT_EQ(grid.at(-1, 0), nullptr);
        EXPECT_EQ(grid.at(c.ew, 0), nullptr);
        EXPECT_EQ(grid.at(0, c.eh), nullptr);
        if (c.ew > 0) {
            grid.set(c.ew - 1, c.eh - 1, &item);
            EXPECT_EQ(grid.at(c.ew - 1, c.eh - 1), &item);
        }
    }
}

TEST_F(Arena, EachItemTypeGetsItsNodeOnce)
{
    BlockMapItem &block = make<BlockMapItem>(0, 1, 1);
    StoneMapItem &stone = make<StoneMapItem>(0, 2, 3);
    BombMapItem &bomb = make<BombMapItem>(1, 2, 0, 4, 5);
    ExtraMapItem &flame = make<ExtraMapItem>(0, Constants::ExtraFlame, 6, 7);
    ExtraMapItem &skull = make<ExtraMapItem>(0, Constants::ExtraSkull, 8, 9);
    MapItem &odd = make<MapItem>(9, 0, false, false, 3, 3);
    ExtraMapItem &unknownExtra = make<ExtraMapItem>(0, 3, 10, 9);
    for (MapItem *item : {(MapItem *)&block, (MapItem *)&stone, (MapItem *)&bomb, (MapItem *)&flame,
                          (MapItem *)&skull, &odd, (MapItem *)&unknownExtra}) {
        // The second call repeats the first for the same item and must add neither a count nor a
        // beam.
        scene().createMapItem(item);
        scene().createMapItem(item);
    }
    // Seven items went in. The one of type 9 is not recorded at all, while the extra of unknown
    // type counts as known although it gets no node.
    EXPECT_EQ(scene().knownItemCount(), 6);
    // Only the flame's beam: an extra type the game does not know shows nothing.
    EXPECT_EQ(scene().extraReveals().size(), 1);
    EXPECT_EQ(scene().itemNode(&unknownExtra), nullptr);
    EXPECT_FALSE(scene().isKnown(&odd));
    struct Case
    {
        MapItem *item;
        Matrix expected;
    };
    // A cell's centre is at column + 0.5 and -(row + 0.5), so the block in cell 1, 1 sits at 1.5,
    // -1.5. The bomb in column 4 stands 0.1 left of its centre, at 4.4.
    const Case cases[] = {
        {&block, engineOrder({scale(0.9f), move(1.5f, -1.5f, 0)})},
        {&stone, engineOrder({scale(0.8f), move(2.5f, -3.5f, 0)})},
        {&bomb, move(4.4f, -5.5f, 0)},
    };
    for (const Case &c : cases) {
        Node *node = scene().itemNode(c.item);
        ASSERT_NE(node, nullptr) << c.item->getType();
        EXPECT_TRUE(sameMatrix(node->transformation(), c.expected)) << c.item->getType();
    }
    // An extra's node is its swaying Extra; a skull keeps none.
    EXPECT_NE(scene().itemNode(&flame), nullptr);
    ASSERT_NE(scene().skull(&skull), nullptr);
    EXPECT_EQ(scene().itemNode(&skull), nullptr);
    EXPECT_TRUE(near(scene().skull(&skull)->placement().getTranslation(), Vector(8.5f, -9.5f, 0.5f)));
    EXPECT_EQ(scene().grid().at(1, 1), &block);
    EXPECT_EQ(scene().grid().at(2, 3), &stone);
    // Bombs have a node but do not enter the grid, which holds the block and the stone at their
    // cells.
    EXPECT_EQ(scene().grid().at(4, 5), nullptr);
    scene().clear();
    EXPECT_EQ(scene().knownItemCount(), 0);
    EXPECT_EQ(scene().skull(&skull), nullptr);
}

TEST_F(Arena, NeighbourMasksFollowTheGrid)
{
    BlockMapItem &left = make<BlockMapItem>(0, 1, 1);
    BlockMapItem &right = make<BlockMapItem>(0, 3, 1);
    StoneMapItem &stone = make<StoneMapItem>(0, 2, 1);
    scene().createMapItem(&left);
    scene().createMapItem(&right);
    scene().createMapItem(&stone);
    // The cast is unchecked, so pass only items whose node is a Mesh, as blocks and stones have
    // here.
    auto flags = [&](MapItem *item) { return static_cast<Mesh *>(scene().itemNode(item))->neighbourFlags(); };
    // The mask covers the item's own cell with 16, the left neighbour with 8 and the right one
    // with 32. The stone between two blocks gets 8 + 16 + 32 = 56.
    EXPECT_EQ(flags(&stone), 56);
    EXPECT_EQ(flags(&left), 16 | 32);
    EXPECT_EQ(flags(&right), 16 | 8);
    // Removing an item must also refresh its neighbours, which lose the bit for the cell that
    // became empty.
    scene().removeMapItem(&stone);
    EXPECT_EQ(flags(&left), 16);
    EXPECT_EQ(flags(&right), 16);
    // A block at the field's corner: the cells outside count as empty.
    BlockMapItem &corner = make<BlockMapItem>(0, 12, 10);
    BlockMapItem &above = make<BlockMapItem>(0, 12, 9);
    scene().createMapItem(&corner);
    scene().createMapItem(&above);
    // Bit 2 stands for the cell above and bit 128 for the one below, so the two blocks see each
    // other through different bits.
    EXPECT_EQ(flags(&corner), 2 | 16);
    EXPECT_EQ(flags(&above), 16 | 128);
}

TEST_F(Arena, DestroyedStoneLeavesDebrisOfItsBlast)
{
    struct Case
    {
        float flames;
        int direction;
        int set;
        int variant;
    };
    // The flame count picks the set and the direction the variant. Values just below and at a
    // limit pin it: 2.9 gives set 0 and 3.0 set 1, 7.9 gives set 2 and 8.0 set 3. Directions that
    // are none of the four, here -1 and 17, fall back to variant 0, the same as right.
    const Case cases[] = {
        {2.9f, Constants::DirectionUp, 0, 1},   {3.0f, Constants::DirectionDown, 1, 3},
        {4.9f, Constants::DirectionLeft, 1, 2}, {7.9f, Constants::DirectionRight, 2, 0},
        {8.0f, -1, 3, 0},                       {100.0f, 17, 3, 0},
    };
    const int pieces[] = {3, 4, 6, 8};
    for (const Case &c : cases) {
        EXPECT_EQ(GameDrawable::destructionSetFor(c.flames), c.set) << c.flames;
        EXPECT_EQ(GameDrawable::variantFor(c.direction), c.variant) << c.direction;
        StoneMapItem &stone = make<StoneMapItem>(0, 4, 2);
        stone.setDestroyDirection(c.direction);
        scene().createMapItem(&stone);
        // No frame runs in this loop, so the debris of earlier cases is still there and the check
        // is for one group more.
        const int before = scene().debris().size();
        scene().destroyMapItem(&stone, c.flames);
        EXPECT_FALSE(scene().isKnown(&stone));
        ASSERT_EQ(scene().debris().size(), before + 1);
        Dummy *group = scene().debris().last();
        EXPECT_EQ(group->childCount(), pieces[c.set]) << c.flames;
        // The variant counts quarter turns about z: up is 1 and turns the group by 90 degrees,
        // down is 3 and turns it by 270. The scale of 0.8 matches that of the intact stone.
        const Matrix expected = engineOrder({rotZ(float(c.variant) * Pi * 0.5f), scale(0.8f), move(4.5f, -2.5f, 0)});
        EXPECT_TRUE(sameMatrix(group->transformation(), expected)) << c.flames;
    }
}

TEST_F(Arena, OnlyStonesLeaveDebris)
{
    BombMapItem &bomb = make<BombMapItem>(1, 2, 0, 1, 1);
    ExtraMapItem &extra = make<ExtraMapItem>(0, Constants::ExtraBomb, 2, 2);
    ExtraMapItem &skull = make<ExtraMapItem>(0, Constants::ExtraSkull, 3, 3);
    BlockMapItem &block = make<BlockMapItem>(0, 5, 5);
    for (MapItem *item : {(MapItem *)&bomb, (MapItem *)&extra, (MapItem *)&skull, (MapItem *)&block}) {
        scene().createMapItem(item);
        scene().destroyMapItem(item, 9.0f);
        EXPECT_FALSE(scene().isKnown(item));
    }
    EXPECT_EQ(scene().skull(&skull), nullptr);
    EXPECT_TRUE(scene().debris().isEmpty());
    // A stone the scene never saw leaves nothing either.
    StoneMapItem &unknown = make<StoneMapItem>(0, 6, 6);
    // The scene must look the item up before making debris, because this stone was never handed to
    // createMapItem.
    scene().destroyMapItem(&unknown, 9.0f);
    EXPECT_TRUE(scene().debris().isEmpty());
}

TEST_F(Arena, DebrisPlaysOutAndIsRemoved)
{
    scene().setVisible(true);
    fixture.frame(1000.0f);
    StoneMapItem &stone = make<StoneMapItem>(0, 1, 2);
    scene().createMapItem(&stone);
    scene().destroyMapItem(&stone, 1.0f);
    ASSERT_EQ(scene().debris().size(), 1);
    Node *piece = scene().debris().first()->child(0);
    // The first frame after showing has dt 0.
    fixture.frame(1000.0f);
    EXPECT_FLOAT_EQ(piece->timeOffset(), 0.0f);
    fixture.frame(1133.0f);
    ASSERT_EQ(scene().debris().size(), 1);
    // The pieces play at 30 times the frame time: 133 units give 3990. One more unit would make
    // 4020, and by then the group must be gone.
    EXPECT_FLOAT_EQ(piece->timeOffset(), 3990.0f);
    fixture.frame(1134.0f);
    EXPECT_TRUE(scene().debris().isEmpty());
}

TEST_F(Arena, DetonationsShakeTheCameraAndTheShakeDecays)
{
    struct Case
    {
        float intensity;
        float amplitude;
        float units;
    };
    const Case cases[] = {{4, 0.3f, 30}, {16, 0.5f, 50}};
    for (const Case &c : cases) {
        scene().setVisible(true);
        fixture.frame(0);
        // The blast comes right after a frame at 0, so the frame times that follow are also its
        // age.
        scene().addDetonation(1, 1, 1, 1, 1, 1, c.intensity);
        EXPECT_FLOAT_EQ(scene().shakeAmplitude(), c.amplitude) << c.intensity;
        fixture.frame(10);
        // The shake loses 0.01 for each unit of time: 0.3 is down to 0.2 after 10 units and
        // reaches zero at 30, while 0.5 lasts for 50.
        EXPECT_NEAR(scene().shakeAmplitude(), std::max(0.0f, c.amplitude - 0.1f), 1e-5f);
        fixture.frame(c.units - 0.5f);
        EXPECT_GT(scene().shakeAmplitude(), 0.0f);
        fixture.frame(c.units + 0.5f);
        EXPECT_FLOAT_EQ(scene().shakeAmplitude(), 0.0f);
    }
    // A weaker blast never lowers a stronger shake; no blast at all adds none.
    scene().addDetonation(1, 1, 1, 1, 1, 1, 16);
    scene().addDetonation(1, 1, 1, 1, 1, 1, 1);
    EXPECT_FLOAT_EQ(scene().shakeAmplitude(), 0.5f);
    // Long enough for the shake of 0.5 to run out, so that the blast of intensity 0 starts from
    // rest and anything it added would show.
    fixture.frame(200);
    scene().addDetonation(1, 1, 1, 1, 1, 1, 0);
    EXPECT_FLOAT_EQ(scene().shakeAmplitude(), 0.0f);
}

TEST_F(Arena, ShakenStoneWobblesAndComesBackToRest)
{
    StoneMapItem &stone = make<StoneMapItem>(0, 3, 3);
    scene().createMapItem(&stone);
    scene().shakeBlock(&stone);
    EXPECT_FLOAT_EQ(scene().shakeOf(&stone), 1.0f);
    // A skull has no node to shake.
    ExtraMapItem &skull = make<ExtraMapItem>(0, Constants::ExtraSkull, 7, 7);
    scene().createMapItem(&skull);
    scene().shakeBlock(&skull);
    EXPECT_FALSE(scene().isShaking(&skull));
    scene().setVisible(true);
    fixture.frame(0);
    scene().advanceStoneShakes();
    fixture.frame(30);
    scene().advanceStoneShakes();
    // The shake drops by 0.015 per unit, so 30 units leave 0.55. It would reach zero after about
    // 67 units, which is why the frame at 70 ends it.
    EXPECT_NEAR(scene().shakeOf(&stone), 1.0f - 30 * 0.015f, 1e-5f);
    const Matrix wobble = scene().itemNode(&stone)->transformation();
    // Elements 0 and 10 are the x and z scale, both 0.8 at rest. Adding both deviations catches
    // the wobble even if one axis happens to pass through its rest value.
    EXPECT_GT(std::fabs(wobble.m[0] - 0.8f) + std::fabs(wobble.m[10] - 0.8f), 0.01f);
    fixture.frame(70);
    scene().advanceStoneShakes();
    EXPECT_FALSE(scene().isShaking(&stone));
    // When the shake ends, the node must get its exact resting matrix back instead of keeping the
    // last wobble.
    EXPECT_TRUE(sameMatrix(scene().itemNode(&stone)->transformation(), engineOrder({scale(0.8f), move(3.5f, -3.5f, 0)})));
}

TEST_F(Arena, PlayfieldScaleReachesTheItemAndPlayerScenes)
{
    struct Case
    {
        int args;
        float x, y;
        float ex, ey;
    };
    // The views get the inverse of the scale: 25/13 becomes 13/25. An argument left out gives a
    // factor of 1 on its axis, and the zeros in the table are never passed on.
    const Case cases[] = {{2, 25.0f / 13.0f, 21.0f / 11.0f, 13.0f / 25.0f, 11.0f / 21.0f}, {1, 2.0f, 0, 0.5f, 1.0f},
                          {0, 0, 0, 1.0f, 1.0f}};
    for (const Case &c : cases) {
        if (c.args == 2)
            scene().setPlayfieldScale(c.x, c.y);
        else if (c.args == 1)
            scene().setPlayfieldScale(c.x);
        else
            scene().setPlayfieldScale();
        EXPECT_FLOAT_EQ(scene().inverseScaleX(), c.ex);
        EXPECT_FLOAT_EQ(scene().inverseScaleY(), c.ey);
        Matrix expected;
        // The z axis takes the x factor, as the scale has only two components.
        expected.makeScale(c.ex, c.ey, c.ex);
        EXPECT_TRUE(sameMatrix(scene().level()->itemScene()->viewMatrix(), expected));
        EXPECT_TRUE(sameMatrix(scene().level()->playerScene()->viewMatrix(), expected));
    }
}

TEST_F(Arena, BombPulsesAndMovesWhereTheSmoothingPutsIt)
{
    BombMapItem &bomb = make<BombMapItem>(1, 2, 0, 2, 2);
    scene().createMapItem(&bomb);
    Node *node = scene().itemNode(&bomb);
    ASSERT_NE(node, nullptr);
    scene().setMapItemPosition(&bomb, 2.25f, 2.0f, 0.3f);
    // The position is given in cells and the node goes to the centre, so 2.25 becomes 2.75 and row
    // 2 becomes -2.5. The height is used unchanged.
    EXPECT_TRUE(near(node->transformation().getTranslation(), Vector(2.75f, -2.5f, 0.3f)));
    fixture.frame(5 * Pi);
    // The phase advances by 0.1 per unit from the mesh's own start time. Width and height move
    // against each other: a pulse of 1 gives 1.2 in x and 0.7 in z.
    const float pulse = std::sin(static_cast<Mesh *>(node)->startTime() + 5 * Pi * 0.1f);
    EXPECT_NEAR(node->transformation().m[0], 1 + 0.2f * pulse, 1e-4f);
    EXPECT_NEAR(node->transformation().m[10], 1 - 0.3f * pulse, 1e-4f);
    EXPECT_TRUE(near(node->transformation().getTranslation(), Vector(2.75f, -2.5f, 0.3f)));
}

TEST_F(Arena, FuseSparksFollowTheTipAheadOfThePulseAndOutliveTheirBomb)
{
    Random::seed(2811);
    // The sparks live in one list shared by all bombs, so leftovers from an earlier test would
    // spoil the counts below.
    FuseParticle::clear();
    scene().setVisible(true);
    BombMapItem &bomb = make<BombMapItem>(1, 2, 0, 4, 5);
    scene().createMapItem(&bomb);
    FuseParticleEmitter *emitter = scene().fuseEmitter(&bomb);
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(near(emitter->position(), Vector(4.4f, -5.5f, 0) + FuseParticle::tipOffset()));
    EXPECT_EQ(FuseParticle::particles().count(), 100);

    fixture.frame(0);
    fixture.frame(7.0f);
    // At time 7 the bomb's own pulse has phase 0.7. The emitter is a further 0.1 ahead, which is
    // one unit of time.
    const float ahead = std::sin(static_cast<Mesh *>(scene().itemNode(&bomb))->startTime() + 0.7f + 0.1f);
    const Vector tip = FuseParticle::tipOffset();
    // The tip is scaled about the bomb's base with that pulse: x and y by 1 + 0.2 times it, z by 1
    // - 0.3 times it.
    EXPECT_TRUE(near(emitter->position(),
                     Vector(4.4f + tip.x * (1 + 0.2f * ahead), -5.5f + tip.y * (1 + 0.2f * ahead), tip.z * (1 - 0.3f * ahead))));

    scene().removeMapItem(&bomb);
    EXPECT_EQ(scene().fuseEmitter(&bomb), nullptr);
    // Removing one bomb deletes its emitter at once but leaves its sparks to finish their flight,
    // so the count stays at 100.
    ASSERT_EQ(FuseParticle::particles().count(), 100);
    for (int i = 0; i < FuseParticle::particles().count(); ++i)
        EXPECT_TRUE(FuseParticle::particles()[i]->isDying());
    // Each flight ends within 40 units of its start, and a dying spark starts at once.
    fixture.frame(7.0f + 41.0f);
    EXPECT_EQ(FuseParticle::particles().count(), 0);
}

TEST_F(Arena, HidingOrStoppingDropsEveryFuseAndItsSparksAtOnce)
{
    BombMapItem &first = make<BombMapItem>(1, 2, 0, 4, 5);
    BombMapItem &second = make<BombMapItem>(2, 2, 0, 6, 5);
    scene().setVisible(true);
    scene().createMapItem(&first);
    scene().createMapItem(&second);
    EXPECT_EQ(scene().fuseEmitterCount(), 2);
    EXPECT_EQ(FuseParticle::particles().count(), 200);
    // Unlike the removal of a single bomb, hiding the scene leaves no dying sparks behind: all 200
    // vanish without another frame.
    scene().setVisible(false);
    EXPECT_EQ(scene().fuseEmitterCount(), 0);
    EXPECT_EQ(FuseParticle::particles().count(), 0);
    // The bomb items stay known: removing them later finds no emitter to delete.
    scene().removeMapItem(&first);
    EXPECT_EQ(scene().fuseEmitterCount(), 0);
}

TEST_F(Arena, AnExtraSwaysOnItsCellUnderItsBeamAndBurnsRed)
{
    ExtraMapItem &flame = make<ExtraMapItem>(0, Constants::ExtraFlame, 3, 4);
    scene().createMapItem(&flame);
    auto *extra = dynamic_cast<Extra *>(scene().itemNode(&flame));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->kind(), Constants::ExtraFlame);
    EXPECT_TRUE(near(extra->base().getTranslation(), Vector(3.5f, -4.5f, 0)));
    // The extra is not attached under another node, although itemNode still returns it.
    EXPECT_EQ(extra->parent(), nullptr);
    ASSERT_EQ(scene().extraReveals().size(), 1);
    EXPECT_EQ(scene().extraReveals()[0]->column(), 3);
    EXPECT_EQ(scene().extraReveals()[0]->row(), 4);

    scene().setVisible(true);
    fixture.frame(0);
    fixture.frame(25.0f);
    // At 25 units the phase has moved by 25 * 0.04 = 1. The factor 0.9 is the largest angle in
    // radians, about 52 degrees to either side.
    const float angle = std::sin(25.0f * 0.04f + extra->phase()) * 0.9f;
    // Turning the unit x vector and taking away the cell's centre leaves only the rotation, whose
    // angle atan2 can read.
    const Vector x = extra->transformation().transform(Vector(1, 0, 0)) - Vector(3.5f, -4.5f, 0);
    EXPECT_NEAR(std::atan2(x.y, x.x), angle, 1e-3f);

    scene().removeMapItem(&flame);
    EXPECT_EQ(scene().itemNode(&flame), nullptr);
    // The third argument tells whether the extra burned. True adds a red explosion at the cell's
    // centre; the call with false further down must leave the count at 1.
    scene().extraRemoved(3, 4, true, Constants::ExtraFlame, -1);
    ASSERT_EQ(scene().extraExplosions().size(), 1);
    EXPECT_TRUE(scene().extraExplosions()[0]->isRed());
    EXPECT_TRUE(near(scene().extraExplosions()[0]->position(), Vector(3.5f, -4.5f, 0)));
    // A collected extra bursts into star talers, not into a flash.
    scene().extraRemoved(5, 5, false, Constants::ExtraKick, -1);
    EXPECT_EQ(scene().extraExplosions().size(), 1);
}

TEST_F(Arena, SkullPlaysItsLoopFromItsOwnCreation)
{
    // Moves the clock to second 10 before the skull exists, so a loop that started at time zero
    // would give the wrong animation times.
    fixture.frame(10 * 62.5f);
    ExtraMapItem &item = make<ExtraMapItem>(0, Constants::ExtraSkull, 4, 4);
    scene().createMapItem(&item);
    Skull *skull = scene().skull(&item);
    ASSERT_NE(skull, nullptr);
    EXPECT_FLOAT_EQ(skull->createdAt(), 10.0f);
    struct Case
    {
        float second;
        float time;
    };
    // The loop advances 3200 per second of age. Second 16 is six seconds in, at 19200, and is back
    // at 0; second 17.5 reaches 24000, which wraps to 4800.
    const Case cases[] = {{10.0f, 0.0f}, {11.0f, 3200.0f}, {16.0f, 0.0f}, {17.5f, 4800.0f}};
    for (const Case &c : cases) {
        EXPECT_NEAR(skull->animationTime(c.second), c.time, 0.05f) << c.second;
        fixture.frame(c.second * 62.5f);
        Mesh *source = skull->sourceMesh();
        // The source mesh is set to the expected time by hand, after the frame has placed the
        // skull. Its matrix followed by the placement must then match the skull's own.
        source->update(c.time);
        const Matrix expected = source->transformation() * skull->placement();
        EXPECT_TRUE(sameMatrix(skull->transformation(), expected, 2e-3f)) << c.second;
    }
}
