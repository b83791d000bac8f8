/*
 * Runs the ambience asset generator and inspects the files it writes. The fixture runs the tool
 * once into a temporary directory that its tests share, and they read the results back with the
 * engine's own Image, PSD and SceneGraph loaders. Besides sizes and repeatable output, the tests
 * check properties that tie files together, such as the socket's cover naming a fragment of the
 * sphere. A failed run makes each test stop in SetUp().
 */
#include "AssetTool.h"
#include "engine/core/FileStream.h"
#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

bool runTool(const QString &dataDir)
{
    return AssetTool::run(AMBIENCE_ASSETS_TOOL, {FONT_FILE, dataDir}, 120000) == 0;
}

// Keeps one output directory for the whole suite, so the generator need not run again for each
// test. The tests must therefore treat its files as read-only.
class AmbienceAssets : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        ok = runTool(dir->path());
    }
    // Deleting the QTemporaryDir also removes the generated files.
    static void TearDownTestSuite() { delete dir; }
    // A fatal failure in SetUp() keeps the test body from running, so the bodies can rely on the
    // files being there.
    void SetUp() override { ASSERT_TRUE(ok); }
    // Returns a temporary, so a constData() pointer taken from it is valid just until the end of
    // the full expression. The tests pass it straight to load().
    static QByteArray path(const char *name) { return (dir->path() + "/" + name).toUtf8(); }
    static Image image(const char *stem)
    {
        // The name is given without an extension; the loader is left to find the file.
        Image picture;
        picture.load(path(stem).constData());
        return picture;
    }

    static QTemporaryDir *dir;
    static bool ok;
};

QTemporaryDir *AmbienceAssets::dir = nullptr;
bool AmbienceAssets::ok = false;

TEST_F(AmbienceAssets, EveryRunWritesTheSameBytes)
{
    QTemporaryDir again;
    ASSERT_TRUE(runTool(again.path()));
    const QMap<QString, QByteArray> first = AssetTool::digests(dir->path()), second = AssetTool::digests(again.path());
    // Eleven pictures, two PSD files and two meshes make 15. A new output file means changing this
    // number.
    EXPECT_EQ(first.size(), 15);
    // Compares names as well as digests, so a file that is missing or renamed also fails.
    EXPECT_EQ(first, second);
}

TEST_F(AmbienceAssets, PicturesHaveTheirSizes)
{
    const struct
    {
        const char *stem;
        int width, height;
    } cases[] = {
        {"game/snowflake", 32, 32},
        {"level-space/starfield", 512, 512},
        {"level-space/earth_color", 256, 128},
        {"level-space/earth_specular", 256, 128},
        {"level-space/earth_clouds", 256, 128},
        {"level-space/earth_height", 256, 128},
        {"effects/lensflare/flares/flares", 512, 512},
        {"effects/spherefragments/images/earth", 512, 256},
        {"effects/spherefragments/images/earth_normalmap", 512, 256},
        {"effects/spherefragments/images/earth_specularmap", 512, 256},
        {"effects/spherefragments/images/order", 64, 64},
    };
    for (const auto &c : cases) {
        const Image picture = image(c.stem);
        EXPECT_EQ(picture.width(), c.width) << c.stem;
        EXPECT_EQ(picture.height(), c.height) << c.stem;
    }
}

TEST_F(AmbienceAssets, TheSnowflakeIsASoftDotAndThePlanetHasLandAndSea)
{
    const Image flake = image("game/snowflake");
    // Alpha sits in the top byte of a pixel. In this 32 x 32 picture (16, 16) is the middle and
    // (0, 0) a corner.
    EXPECT_GT(flake.scanline(16)[16] >> 24, 200u);
    EXPECT_EQ(flake.scanline(0)[0] >> 24, 0u);
    const Image height = image("level-space/earth_height");
    // A pixel counts as land when its lowest byte is above zero, so the sea has to be exactly 0.
    int land = 0;
    for (int y = 0; y < height.height(); ++y)
        for (int x = 0; x < height.width(); ++x)
            land += (height.scanline(y)[x] & 0xff) > 0;
    const int all = height.width() * height.height();
    // Of 256 * 128 = 32768 pixels, more than 5461 and fewer than 27306 must be land.
    EXPECT_GT(land, all / 6);
    EXPECT_LT(land, all * 5 / 6);
}

TEST_F(AmbienceAssets, TheOrderPictureSpansEveryChannel)
{
    const Image order = image("effects/spherefragments/images/order");
    // Shifts 16, 8 and 0 pick red, green and blue.
    for (int shift : {16, 8, 0}) {
        // Starting at the opposite ends lets the first pixel set both values. Each channel must
        // then reach 0 and 255 exactly.
        unsigned lo = 255, hi = 0;
        for (int y = 0; y < order.height(); ++y)
            for (int x = 0; x < order.width(); ++x) {
                const unsigned c = (order.scanline(y)[x] >> shift) & 0xff;
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
        EXPECT_EQ(lo, 0u) << "shift " << shift;
        EXPECT_EQ(hi, 255u) << "shift " << shift;
    }
}

TEST_F(AmbienceAssets, EveryFlareCellHoldsLight)
{
    const Image atlas = image("effects/lensflare/flares/flares");
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            // The 512 x 512 atlas is a grid of 4 x 4 cells, 128 pixels wide and high. Stepping by
            // 2 reads a quarter of each cell's pixels, which is enough to find a glow by its
            // alpha.
            unsigned brightest = 0;
            for (int y = row * 128; y < row * 128 + 128; y += 2)
                for (int x = column * 128; x < column * 128 + 128; x += 2)
                    brightest = std::max(brightest, atlas.scanline(y)[x] >> 24);
            EXPECT_GT(brightest, 100u) << "cell " << column << "/" << row;
        }
}

TEST_F(AmbienceAssets, TheLogoHoldsTheTwoWordsOnAFullHdCanvas)
{
    PSD psd;
    ASSERT_TRUE(psd.load(path("logo/logo.psd").constData()));
    EXPECT_EQ(psd.width(), 1920);
    EXPECT_EQ(psd.height(), 1080);
    ASSERT_EQ(psd.layerCount(), 2);
    // The index matters: the position checks below expect layer 0 to be the upper word.
    EXPECT_STREQ(psd.layer(0)->name(), "tessalander");
    EXPECT_STREQ(psd.layer(1)->name(), "outcast");
    for (int i = 0; i < 2; ++i) {
        PSDLayerRecord *layer = psd.layer(i);
        EXPECT_TRUE(layer->isVisible());
        // Counts pixels that are more than half opaque. Over a tenth of the layer's box must be
        // filled, so an empty or barely drawn word fails.
        int opaque = 0;
        for (int y = 0; y < layer->height(); ++y)
            for (int x = 0; x < layer->width(); ++x)
                opaque += (layer->image()->scanline(y)[x] >> 24) > 128;
        EXPECT_GT(opaque, layer->width() * layer->height() / 10) << layer->name();
    }
    // Left of the bomb in the middle, one under the other, clear of the main menu's panel from x 1300 on.
    EXPECT_LT(psd.layer(0)->right, 760);
    EXPECT_LT(psd.layer(1)->right, 760);
    // Equality is allowed, so the second word may start right where the first one ends.
    EXPECT_GE(psd.layer(1)->top, psd.layer(0)->bottom);
}

TEST_F(AmbienceAssets, ThePlayerPanelShowsAtTheLeftEdgeWithHiddenAnchors)
{
    PSD psd;
    ASSERT_TRUE(psd.load(path("musicplayer/player.psd").constData()));
    EXPECT_EQ(psd.width(), 1920);
    EXPECT_EQ(psd.height(), 1080);
    PSDLayerRecord *panel = psd.findLayer("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->left, 0);
    // The anchors are looked up by name, so renaming a layer breaks the lookup. They stay hidden,
    // yet must lie within the panel's height and start left of its right edge; they may reach
    // beyond that edge.
    for (const char *name : {"artist_name", "album_name", "track_name_line_1", "track_name_line_2"}) {
        PSDLayerRecord *anchor = psd.findLayer(name);
        ASSERT_NE(anchor, nullptr) << name;
        EXPECT_FALSE(anchor->isVisible()) << name;
        EXPECT_GE(anchor->top, panel->top) << name;
        EXPECT_LE(anchor->bottom, panel->bottom) << name;
        EXPECT_LT(anchor->left, panel->right) << name;
    }
    // The lookups need no null check here, as the loop above has already asserted that all four
    // layers exist.
    EXPECT_LT(psd.findLayer("artist_name")->top, psd.findLayer("album_name")->top);
    EXPECT_LT(psd.findLayer("track_name_line_1")->top, psd.findLayer("track_name_line_2")->top);
}

TEST_F(AmbienceAssets, TheSphereIsSmallFragmentsAroundABigInnerSphere)
{
    SceneGraph scene;
    ASSERT_TRUE(scene.load(path("effects/spherefragments/meshes/voronoisphere.kmh").constData(), nullptr));
    int fragments = 0;
    Mesh *inner = nullptr;
    for (int i = 0; i < scene.childCount(); ++i) {
        Node *node = scene.child(i);
        ASSERT_EQ(node->type(), Node::MeshType);
        const std::string name = node->name().data();
        Mesh *mesh = static_cast<Mesh *>(node);
        ASSERT_GT(mesh->geometryCount(), 0);
        Geometry *g = mesh->geometry(0);
        ASSERT_NE(g->uvChannel(1), nullptr) << name;
        ASSERT_EQ(g->normals().count(), g->vertexCount()) << name;
        // The inner sphere shares the checks above but is not a fragment, so it skips the count
        // and the limits below.
        if (name == "inner_sphere") {
            inner = mesh;
            continue;
        }
        ++fragments;
        // The socket test cuts a cover's name at its first underscore to find the fragment, so a
        // fragment name containing one would not be found.
        EXPECT_EQ(name.find('_'), std::string::npos) << name;
        EXPECT_NE(name, "bomb");
        // Fragments stay below 200 vertices and the inner sphere has at least 200, so vertex count
        // tells them apart as well as the name does.
        EXPECT_LT(g->vertexCount(), 200) << name;
        // The node places the fragment: its centre on the unit sphere.
        const Vector c = mesh->transformation().getTranslation();
        EXPECT_NEAR(c.length(), 1.0f, 1e-4f) << name;
        // Every vertex lies between the shell's inner and outer radius.
        for (int v = 0; v < g->vertexCount(); ++v) {
            // Positions are relative to the node, so they have to be transformed before their
            // distance from the centre means anything.
            const float r = mesh->transformation().transform(g->positions()[v]).length();
            ASSERT_GT(r, 0.89f) << name;
            ASSERT_LT(r, 1.01f) << name;
        }
    }
    EXPECT_EQ(fragments, 48);
    ASSERT_NE(inner, nullptr);
    EXPECT_GE(inner->geometry(0)->vertexCount(), 200);
    // One vertex is sampled for the radius. At 0.95 the inner sphere lies within the range of 0.89
    // to 1.01 allowed for the fragments.
    EXPECT_NEAR(inner->transformation().transform(inner->geometry(0)->positions()[40]).length(), 0.95f, 1e-4f);
}

TEST_F(AmbienceAssets, TheSocketCoversTheTopFragment)
{
    SceneGraph fragments, socket;
    ASSERT_TRUE(fragments.load(path("effects/spherefragments/meshes/voronoisphere.kmh").constData(), nullptr));
    ASSERT_TRUE(socket.load(path("effects/spherefragments/meshes/fuze_socket.kmh").constData(), nullptr));
    for (const char *name : {"bomb_socket", "bomb_fuze"}) {
        Node *node = socket.childByName(name);
        ASSERT_NE(node, nullptr) << name;
        ASSERT_EQ(node->type(), Node::MeshType);
        EXPECT_GT(static_cast<Mesh *>(node)->geometry(0)->vertexCount(), 0);
    }
    // Collects the part before the first underscore, so a child called "7_cover" would yield "7".
    QStringList covers;
    for (int i = 0; i < socket.childCount(); ++i) {
        const QString name = socket.child(i)->name().data();
        if (name.endsWith("_cover"))
            covers << name.left(name.indexOf('_'));
    }
    // Has to be fatal, since covers[0] is read next.
    ASSERT_EQ(covers.size(), 1);
    Node *covered = fragments.childByName(covers[0].toUtf8().constData());
    ASSERT_NE(covered, nullptr);
    const float topY = covered->transformation().getTranslation().y;
    // No fragment's centre may be higher than the covered one. The comparison allows equality
    // because the loop also meets that fragment itself.
    for (int i = 0; i < fragments.childCount(); ++i)
        if (std::strcmp(fragments.child(i)->name().data(), "inner_sphere") != 0)
            EXPECT_LE(fragments.child(i)->transformation().getTranslation().y, topY);
    // With centres at distance 1 from the origin, a height above 0.9 puts the fragment within
    // about 26 degrees of the top.
    EXPECT_GT(topY, 0.9f);
}

} // namespace
