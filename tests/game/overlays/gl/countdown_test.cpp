// The countdown's layers lit by the seconds left, bottom layer first, and their fade.
#include "OverlayWindow.h"

#include "game/overlays/CountdownDrawable.h"
#include "tools/imagewriter/PsdWriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Drives the countdown in a GL window with a clock the tests advance by hand, so each fade can be
// worked out exactly. A call to countdown() lights a layer at full alpha, and later frames lower
// it by the time passed until the drawable hides itself. Cases therefore run one after another on
// the same drawable, each first letting the previous fade finish. One group uses the generated
// four-layer document, the other writes its own with the layers shuffled, to show that names and
// not positions decide.
const QRect DigitArea(560, 290, 800, 500);

// Each case starts on a countdown that has faded out and hidden itself.
void countAfterTheFade(OverlayWindow &window, CountdownDrawable *countdown, float *clock, int left)
{
    *clock += 10.0f;
    // A full fade takes about 1.8 s, so 10 s ends it in this frame. Hiding comes only with the
    // next one, hence the second frame.
    window.frameAt(*clock);
    window.frameAt(*clock + 0.02f);
    // Fatal only for this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_FALSE(countdown->isVisible());
    countdown->countdown(left);
}

class CountdownOnGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.open([this](RenderDevice *device) { countdown = new CountdownDrawable(device); }));
        ASSERT_EQ(countdown->layerCount(), 4);
    }

    // Runs before the window member is destroyed, so the drawable goes first. It also runs after a
    // failed SetUp, when the pointer may still be null.
    void TearDown() override { delete countdown; }

    OverlayWindow window;
    CountdownDrawable *countdown = nullptr;
};

TEST_F(CountdownOnGL, EachValueLightsTheLayerCountedFromTheTop)
{
    struct Case {
        int left;
        int lit;        // layer index, -1 none
        QColor colour;  // of the lit digit
    };
    // With these four layers the index is 3 minus the value: 3 gives 0 and 0 gives 3. 5 would give
    // -2 and -1 would give 4, both outside the document, so nothing lights.
    const Case cases[] = {
        {3, 0, QColor(255, 80, 60)},
        {0, 3, QColor(90, 250, 90)},
        {5, -1, QColor()},
        {-1, -1, QColor()},
    };
    float clock = 1.0f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.left);
        ASSERT_NO_FATAL_FAILURE(countAfterTheFade(window, countdown, &clock, c.left));
        EXPECT_TRUE(countdown->isVisible());
        // A faded layer may end slightly below 0.
        for (int i = 0; i < countdown->layerCount(); ++i) {
            // Exactly 1, since no frame has run since countdown().
            if (i == c.lit)
                EXPECT_EQ(countdown->alpha(i), 1.0f);
            else
                EXPECT_LE(countdown->alpha(i), 0.0f) << i;
        }
        const QImage picture = window.frameAt(clock + 0.04f);
        window.save(picture, QString::number(c.left));
        if (c.lit < 0) {
            // Nothing lit: hidden again by the first frame, nothing drawn.
            EXPECT_FALSE(countdown->isVisible());
            EXPECT_EQ(changedPixels(picture, DigitArea), 0);
        } else {
            EXPECT_TRUE(countdown->isVisible());
            EXPECT_LE(colourDistance(brightColour(picture, DigitArea), c.colour), 40);
        }
    }
}

TEST_F(CountdownOnGL, ADigitFadesOverAboutOneAndAHalfSecondsWhileTheNextShowsAtFullStrength)
{
    // Sets the drawable's clock to 1.0 before the digit is lit, so the step to 2.0 counts as one
    // whole second.
    window.frameAt(1.0f);
    countdown->countdown(3);
    window.frameAt(1.0f);
    window.frameAt(2.0f);
    // 62.5 units of 0.009 each.
    EXPECT_NEAR(countdown->alpha(0), 1.0f - 62.5f * 0.009f, 1e-3f);
    // Layer 0 stands at 0.4375 here. The next frame repeats time 2.0, so no time passes and layer
    // 1 stays at exactly 1.
    countdown->countdown(2);
    const QImage both = window.frameAt(2.0f);
    window.save(both);
    EXPECT_EQ(countdown->alpha(1), 1.0f);
    EXPECT_GT(countdown->alpha(0), 0.0f);
    // Another 0.8 s takes off 0.45, which brings layer 0 to -0.0125.
    window.frameAt(2.8f);
    EXPECT_LE(countdown->alpha(0), 0.0f);
    // Layer 1 has now had 1.8 s, or 1.0125 in all. The frame that ends the last fade still leaves
    // the drawable visible.
    window.frameAt(3.8f);
    EXPECT_LE(countdown->alpha(1), 0.0f);
    EXPECT_TRUE(countdown->isVisible());
    window.frameAt(3.82f);
    EXPECT_FALSE(countdown->isVisible());
}

// A countdown document of the given layers, each a small opaque square, in
// place of the generated one.
bool writeCountdown(const QString &workingDirectory, const std::vector<std::string> &names)
{
    const QString menus = workingDirectory + "/data/menus";
    // QFile::remove deletes a link but not a real directory. With the link gone, the save below
    // cannot write through it into the generated data.
    if (!QFile::remove(menus) || !QDir().mkpath(menus))
        return false;
    PsdWriter psd(1920, 1080);
    for (const std::string &name : names) {
        PsdWriter::Layer layer;
        layer.name = name;
        // The pixel count must match the square: 8 x 8 = 64.
        layer.right = layer.bottom = 8;
        layer.pixels.assign(64, 0xffffffff);
        psd.addLayer(layer);
    }
    return psd.save((menus + "/countdown.psd").toStdString());
}

TEST(CountdownLayers, EachValueLightsTheLayerOfItsNameWhereverItLies)
{
    OverlayWindow window;
    const std::vector<std::string> names = {
        "backdrop", "countdown-go", "countdown-3", "countdown-1", "countdown-2", "shine"};
    // Written before the window opens, as the drawable is built during open().
    ASSERT_TRUE(writeCountdown(window.workingDirectory(), names));
    std::unique_ptr<CountdownDrawable> countdown;
    ASSERT_TRUE(window.open([&](RenderDevice *device) { countdown = std::make_unique<CountdownDrawable>(device); }));
    ASSERT_EQ(countdown->layerCount(), 6);
    const struct {
        int left;
        int lit; // layer index, -1 none
    } cases[] = {{0, 1}, {3, 2}, {1, 3}, {2, 4}, {4, -1}, {5, -1}, {-1, -1}};
    // Counting from the top of these six layers would light "shine" for 0 and "backdrop" for 5, so
    // a lookup by position fails here.
    float clock = 1.0f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        ASSERT_NO_FATAL_FAILURE(countAfterTheFade(window, countdown.get(), &clock, c.left));
        for (int i = 0; i < countdown->layerCount(); ++i) {
            if (i == c.lit)
                EXPECT_EQ(countdown->alpha(i), 1.0f);
            else
                EXPECT_LE(countdown->alpha(i), 0.0f) << names[size_t(i)];
        }
        window.frameAt(clock + 0.04f);
    }
}

} // namespace
