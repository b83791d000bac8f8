/*
 * Runs the effect asset generator once for the suite and checks its pictures by sampling a few
 * telling pixels. TGA files go through tgaPixel(), which uses the engine's loader and takes
 * coordinates from 0 to 1, while PNG files are opened with QImage and addressed in whole pixels.
 * The checks use ranges where a gradient may vary a little and exact values where a pixel must be
 * fully clear or fully opaque.
 */
#include "AssetTool.h"
#include "engine/image/Image.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool runTool(const QString &dataDir)
{
    return AssetTool::run(EFFECT_ASSETS_TOOL, {dataDir}, 60000) == 0;
}

// The directory and the result of the run are static, so the tests share one set of files and must
// not alter them. SetUp() stops each test if the run failed.
class EffectAssets : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        ok = runTool(dir->path());
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ok); }

    // Through the engine's own loader, as the effects read them.
    static unsigned tgaPixel(const QString &stem, float u, float v, int *w = nullptr, int *h = nullptr)
    {
        // The picture is loaded afresh on each call, so nothing carries over between samples. The
        // size is written through w and h only where the caller passes them.
        Image image;
        image.load(QString(dir->path() + "/" + stem).toLocal8Bit().constData());
        if (w)
            *w = image.width();
        if (h)
            *h = image.height();
        return image.sample(u, v);
    }

    static QTemporaryDir *dir;
    static bool ok;
};

QTemporaryDir *EffectAssets::dir = nullptr;
bool EffectAssets::ok = false;

// These four take apart the engine's pixel, which holds alpha in the top byte, then red, green and
// blue. For example, 0xff204060 gives 255, 32, 64 and 96.
int alpha(unsigned p) { return int(p >> 24); }
int red(unsigned p) { return int((p >> 16) & 0xff); }
int green(unsigned p) { return int((p >> 8) & 0xff); }
int blue(unsigned p) { return int(p & 0xff); }

TEST_F(EffectAssets, EveryRunWritesTheSameBytes)
{
    QTemporaryDir second;
    ASSERT_TRUE(runTool(second.path()));
    const auto first = AssetTool::digests(dir->path());
    // Six TGA and five PNG files. Adding an output means changing this number.
    EXPECT_EQ(first.size(), 11);
    EXPECT_EQ(first, AssetTool::digests(second.path()));
}

struct Size
{
    const char *stem;
    int width;
    int height;
};

TEST_F(EffectAssets, TgaImagesHaveTheirSizes)
{
    const Size sizes[] = {{"game/detonationpalette", 256, 1}, {"game/flowfield", 64, 64},
        {"game/displace", 128, 128}, {"effects/ribbons/images/ribbon", 256, 32},
        {"effects/startalers/images/startalers_particles", 128, 128}};
    for (const Size &s : sizes) {
        int w = 0, h = 0;
        // Just the size matters here, so the sampled pixel is dropped.
        tgaPixel(s.stem, 0, 0, &w, &h);
        EXPECT_EQ(w, s.width) << s.stem;
        EXPECT_EQ(h, s.height) << s.stem;
    }
}

TEST_F(EffectAssets, PaletteRunsFromClearThroughRedAndOrangeToWhite)
{
    const unsigned clear = tgaPixel("game/detonationpalette", 0, 0);
    // The colours along the palette are told apart by green: below 80 at 0.4 is red, above 80 at
    // 0.65 is orange.
    const unsigned redish = tgaPixel("game/detonationpalette", 0.4f, 0);
    const unsigned orange = tgaPixel("game/detonationpalette", 0.65f, 0);
    const unsigned white = tgaPixel("game/detonationpalette", 1, 0);
    EXPECT_EQ(alpha(clear), 0);
    EXPECT_GT(red(redish), 200);
    EXPECT_LT(green(redish), 80);
    EXPECT_GT(red(orange), 200);
    EXPECT_GT(green(orange), 80);
    EXPECT_LT(blue(orange), 60);
    // Compares all four channels at once, so the end must be opaque as well as white.
    EXPECT_EQ(white, 0xffffffffu);
}

TEST_F(EffectAssets, FlowFieldSwirlsAboutTheCentreAndPushesUp)
{
    // Counter-clockwise in (u, v): right of the centre it runs towards +v, below it towards -u.
    const unsigned right = tgaPixel("game/flowfield", 0.75f, 0.5f);
    const unsigned below = tgaPixel("game/flowfield", 0.5f, 0.75f);
    // Red holds the movement along u and green the movement along v, with the middle of the range
    // as standstill. High green on the right therefore means +v, and low red below the centre
    // means -u.
    EXPECT_GT(green(right), 200);
    EXPECT_LT(red(below), 60);
    // Blue holds the upward push and must be above the middle on both sides.
    EXPECT_GT(blue(right), 128);
    EXPECT_GT(blue(below), 128);
}

TEST_F(EffectAssets, SpritesAreSoftDots)
{
    for (const char *name : {"/game/pointsprite.png", "/logo/pointsprite.png"}) {
        const QImage dot(dir->path() + name);
        ASSERT_FALSE(dot.isNull()) << name;
        EXPECT_EQ(qAlpha(dot.pixel(dot.width() / 2, dot.height() / 2)), 255) << name;
        EXPECT_EQ(qAlpha(dot.pixel(0, 0)), 0) << name;
        // A quarter of the width is halfway from the left edge to the centre. A hard-edged disc
        // would give 0 or 255 here and fail.
        const int between = qAlpha(dot.pixel(dot.width() / 4, dot.height() / 2));
        EXPECT_GT(between, 20) << name;
        EXPECT_LT(between, 235) << name;
    }
    // The third sprite is a TGA file, so it is read through the engine's loader.
    EXPECT_EQ(alpha(tgaPixel("game/flowfield_pointsprite", 0.5f, 0.5f)), 255);
    EXPECT_EQ(alpha(tgaPixel("game/flowfield_pointsprite", 0, 0)), 0);
}

TEST_F(EffectAssets, SpheresAreDiscsOneRed)
{
    const QImage plain(dir->path() + "/game/extrasphere_full.png");
    const QImage redSphere(dir->path() + "/game/extrasphere_full_red.png");
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(redSphere.isNull());
    for (const QImage *image : {&plain, &redSphere}) {
        EXPECT_GT(qAlpha(image->pixel(64, 64)), 128);
        EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0);
        // The middle of the left edge must be clear too, so the disc may not touch the border.
        EXPECT_EQ(qAlpha(image->pixel(0, 64)), 0);
    }
    // The plain sphere is strong in blue, the red one is not, which keeps the two files from being
    // swapped unnoticed.
    EXPECT_GT(qBlue(plain.pixel(64, 64)), 200);
    EXPECT_GT(qRed(redSphere.pixel(64, 64)), 200);
    EXPECT_LT(qBlue(redSphere.pixel(64, 64)), 100);
}

TEST_F(EffectAssets, FrustumStripsAreBrightAtTheBase)
{
    const QImage beam(dir->path() + "/game/extra_frustum.png");
    ASSERT_FALSE(beam.isNull());
    // The middles of four strips that are each a quarter of the width: 0.125, then steps of 0.25.
    for (float u : {0.125f, 0.375f, 0.625f, 0.875f}) {
        const int x = int(u * beam.width());
        // Row 0 is the top of a QImage, so the base of the beam is the last row and it fades out
        // upwards.
        EXPECT_GT(qAlpha(beam.pixel(x, beam.height() - 1)), 150) << u;
        EXPECT_LT(qAlpha(beam.pixel(x, 0)), 10) << u;
    }
}

TEST_F(EffectAssets, RibbonHasClearEdges)
{
    // Sampled at several places along the length, since the edges at v = 0 and v = 1 have to be
    // clear everywhere while the middle stays opaque.
    for (float u : {0.0f, 0.3f, 0.9f}) {
        EXPECT_LT(alpha(tgaPixel("effects/ribbons/images/ribbon", u, 0)), 20) << u;
        EXPECT_LT(alpha(tgaPixel("effects/ribbons/images/ribbon", u, 1)), 20) << u;
        EXPECT_EQ(alpha(tgaPixel("effects/ribbons/images/ribbon", u, 0.5f)), 255) << u;
    }
}

TEST_F(EffectAssets, TwoStarsFillTheTopHalfOnly)
{
    // The stars are centred in the upper quarters, at pixels near (32, 32) and (96, 32) of 128 x
    // 128. The gap between them and both lower quarters have to be clear at the sampled points.
    const char *talers = "effects/startalers/images/startalers_particles";
    EXPECT_EQ(alpha(tgaPixel(talers, 0.25f, 0.25f)), 255);
    EXPECT_EQ(alpha(tgaPixel(talers, 0.75f, 0.25f)), 255);
    EXPECT_EQ(alpha(tgaPixel(talers, 0.5f, 0.25f)), 0);
    EXPECT_EQ(alpha(tgaPixel(talers, 0.25f, 0.75f)), 0);
    EXPECT_EQ(alpha(tgaPixel(talers, 0.75f, 0.75f)), 0);
    // The tips poke out further than the notches.
    EXPECT_GT(alpha(tgaPixel(talers, 0.25f, 0.25f - 0.17f)), 128);
}

} // namespace
