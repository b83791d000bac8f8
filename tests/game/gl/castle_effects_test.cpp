#include "ArenaFixture.h"
#include "ArenaPicture.h"
#include "ArenaWindow.h"

#include "game/GameDrawable.h"
#include "server/common/Constants.h"
#include "server/world/FieldBounds.h"

#include <QColor>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int Width = 1024;
const int Height = 576;
// The scene's frames come at a slow machine's rate: the effects step as they do there.
const int FrameMs = 100;

// One effect as the client hands it to the scene on a cell of the small
// field's floor, with how it is looked for: when after its report it shows, how long after that it is gone,
// where (height and radius in cells), how many more pixels than before the
// report it brings and how many more may stay once it is gone.
struct Case
{
    const char *name;
    QPoint cell;
    std::function<void(GameDrawable &, int x, int y)> report;
    std::function<bool(const QColor &)> colour;
    int showMs;
    int goneMs;
    float z;
    float radius;
    int margin;
    int slack;
};

// Orange flames round a white-hot core.
bool isFlame(const QColor &c)
{
    const float h = float(c.hsvHueF() * 360), sat = float(c.hsvSaturationF()), v = float(c.valueF());
    return (h <= 60 && sat > 0.3 && v > 0.75) || (sat < 0.25 && v > 0.95);
}

// The star talers of a collected extra, in the extra's tint.
std::function<bool(const QColor &)> talersOf(float tint)
{
    return [tint](const QColor &c) {
        return hueDistance(float(c.hsvHueF() * 360), tint) < 20 && c.hsvSaturationF() > 0.6 && c.valueF() > 0.3;
    };
}

std::function<void(GameDrawable &, int, int)> collected(Constants::ExtraType extra)
{
    return [extra](GameDrawable &scene, int x, int y) { scene.extraRemoved(x, y, false, extra, -1); };
}

// The small castle field painted in a real window with the build's textures
// and shaders, its scene handed the reports a server's game sends and painted
// at held moments, so that nothing but the effect under test changes the
// pixels round its cell.
class CastleEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture = openScene(window, FUSELING_DATA_DIR);
        ASSERT_NE(fixture, nullptr);
        ASSERT_TRUE(fixture->loadLevel("level-castle"));
        const FieldBounds field = FieldBounds::forDimension(Constants::DimensionSmall);
        scene().setPlayfieldSize(field.width(), field.height());
        scene().setPlayfieldScale(1.0f, 1.0f);
        scene().setCameraShakes(false);
        scene().setVisible(true);
    }

    GameDrawable &scene() const { return fixture->scene(); }

    ArenaPicture paintAt(qint64 ms)
    {
        const float seconds = 100.0f + float(ms) / 1000.0f;
        fixture->setClock(seconds);
        window.setClock(seconds);
        const QImage picture = window.frame();
        return ArenaPicture(picture, scene());
    }

    // Frames every FrameMs from the scene's moment to ms; returns the last.
    ArenaPicture paintUntil(qint64 ms)
    {
        ArenaPicture frame;
        do {
            now = std::min(now + FrameMs, ms);
            frame = paintAt(now);
        } while (now < ms);
        return frame;
    }

    // Pixels of the case's colour in a disc of its radius round the cell at its height.
    static int count(const ArenaPicture &frame, const Case &c, QPointF cell)
    {
        return frame.count(cell, c.z, c.radius, c.colour);
    }

    void save(const ArenaPicture &frame, const QString &suffix)
    {
        savePictureIn(logDirectory, frame.image(), suffix);
    }

    ArenaWindow window{Width, Height};
    QString logDirectory = QDir::currentPath();
    std::unique_ptr<ArenaFixture> fixture;
    // The scene's clock in milliseconds.
    qint64 now = 0;
};

} // namespace

// Each effect shows round the cell it was reported on once it has started,
// and is gone after its lifetime; one effect after the other.
TEST_F(CastleEffects, EachEffectShowsAtItsCellAndIsGoneAfterItsLifetime)
{
    const auto blast = [](GameDrawable &s, int x, int y) { s.addDetonation(x, y, 2, 2, 2, 2, 1.0f); };
    // The blast alone, then the four extras' talers at once: their lifetimes are
    // long, and each shows in a tint of its own on a cell of its own.
    const std::vector<std::vector<Case>> rounds = {
        {{"detonation", {4, 6}, blast, isFlame, 500, 2100, 0.3f, 0.45f, 200, 250}},
        {{"collected bomb", {3, 3}, collected(Constants::ExtraBomb), talersOf(105), 600, 10600, 0.8f, 1.2f, 1000, 500},
         {"collected flame", {9, 3}, collected(Constants::ExtraFlame), talersOf(30), 600, 10600, 0.8f, 1.2f, 1000, 500},
         {"collected speed-up", {3, 7}, collected(Constants::ExtraSpeedup), talersOf(205), 600, 10600, 0.8f, 1.2f,
          1000, 500},
         {"collected kick", {9, 7}, collected(Constants::ExtraKick), talersOf(278), 600, 10600, 0.8f, 1.2f, 1000,
          500}},
    };
    const FieldBounds field = FieldBounds::forDimension(Constants::DimensionSmall);
    // Where a case is looked for, and the cell mirrored through the field's centre, where nothing of it may show.
    const auto here = [](const Case &c) { return QPointF(c.cell) + QPointF(0.5, 0.5); };
    const auto there = [&](const Case &c) {
        return QPointF(field.width() - 1 - c.cell.x() + 0.5, field.height() - 1 - c.cell.y() + 0.5);
    };
    paintUntil(1000);
    for (const std::vector<Case> &round : rounds) {
        const ArenaPicture previous = paintAt(now);
        const qint64 start = now;
        for (const Case &c : round)
            c.report(scene(), c.cell.x(), c.cell.y());
        const ArenaPicture shown = paintUntil(start + round.front().showMs);
        const ArenaPicture gone = paintUntil(start + round.front().goneMs);
        for (const Case &c : round) {
            SCOPED_TRACE(c.name);
            const int before = count(previous, c, here(c)), beforeThere = count(previous, c, there(c));
            const int shownHere = count(shown, c, here(c)), shownThere = count(shown, c, there(c));
            const int goneHere = count(gone, c, here(c));
            std::printf("%-20s before %4d shown %4d gone %4d, mirrored before %4d shown %4d\n", c.name, before,
                        shownHere, goneHere, beforeThere, shownThere);
            EXPECT_GE(shownHere, before + c.margin);
            EXPECT_LT(shownThere, beforeThere + c.margin / 4) << "at the mirrored cell";
            EXPECT_LE(goneHere, before + c.slack);
        }
        const QString name = round.size() == 1 ? round.front().name : "collected";
        save(shown, name + "_shown");
        save(gone, name + "_gone");
        paintUntil(now + 500);
    }
}
