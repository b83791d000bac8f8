#include "ArenaFixture.h"
#include "ArenaWindow.h"

#include "game/GameDrawable.h"
#include "game/levels/Level.h"
#include "server/common/Constants.h"
#include "server/world/FieldBounds.h"

#include <QColor>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

const int Width = 1024;
const int Height = 576;
// The scene's frames come at a slow machine's rate: the effects step as they do there.
const int FrameMs = 100;

float hueDistance(float a, float b)
{
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

// A painted frame with the view-projection it was painted with.
struct Frame
{
    QImage picture;
    Matrix viewProjection;
};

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
        ASSERT_TRUE(window.open());
        addShaderSearchPath();
        fixture = std::make_unique<ArenaFixture>("", FUSELING_DATA_DIR);
        ASSERT_TRUE(fixture->loaded());
        window.makeCurrent();
        scene().initialize();
        window.doneCurrent();
        ASSERT_TRUE(fixture->loadLevel("level-castle"));
        const FieldBounds field = FieldBounds::forDimension(Constants::DimensionSmall);
        scene().setPlayfieldSize(field.width(), field.height());
        scene().setPlayfieldScale(1.0f, 1.0f);
        scene().setCameraShakes(false);
        scene().setVisible(true);
    }

    GameDrawable &scene() const { return fixture->scene(); }

    Frame paintAt(qint64 ms)
    {
        Frame frame;
        const float seconds = 100.0f + float(ms) / 1000.0f;
        fixture->setClock(seconds);
        window.setClock(seconds);
        frame.picture = window.frame().convertToFormat(QImage::Format_RGB32);
        Matrix frustum;
        const float aspect = float(Width) / float(Height);
        frustum.makeFrustum(-aspect, aspect, -1, 1, 1, 500);
        frame.viewProjection = scene().level()->viewMatrix(scene().sceneClock()) * frustum;
        return frame;
    }

    // Frames every FrameMs from the scene's moment to ms; returns the last.
    Frame paintUntil(qint64 ms)
    {
        Frame frame;
        do {
            now = std::min(now + FrameMs, ms);
            frame = paintAt(now);
        } while (now < ms);
        return frame;
    }

    // The pixel a point of the item scene (cells, x right, y down, z up) lands on.
    std::optional<QPoint> project(const Frame &frame, QPointF cell, float z) const
    {
        const Vector world(float(cell.x()) * scene().inverseScaleX(), float(-cell.y()) * scene().inverseScaleY(),
                           z * scene().inverseScaleX());
        const Quat clip = frame.viewProjection.transform4(Quat(world.x, world.y, world.z, 1.0f));
        if (clip.w <= 0.0f)
            return std::nullopt;
        return QPoint(int((clip.x / clip.w * 0.5f + 0.5f) * float(Width)),
                      int((0.5f - clip.y / clip.w * 0.5f) * float(Height)));
    }

    // Pixels of the case's colour in a disc of its radius round the cell at its height.
    int count(const Frame &frame, const Case &c, QPointF cell) const
    {
        const std::optional<QPoint> centre = project(frame, cell, c.z);
        const std::optional<QPoint> edge = project(frame, cell + QPointF(c.radius, 0), c.z);
        if (!centre || !edge)
            return -1;
        const int r = std::abs(edge->x() - centre->x());
        int n = 0;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const QPoint p = *centre + QPoint(dx, dy);
                if (dx * dx + dy * dy <= r * r && frame.picture.rect().contains(p))
                    n += c.colour(QColor::fromRgb(frame.picture.pixel(p))) ? 1 : 0;
            }
        }
        return n;
    }

    void save(const Frame &frame, const QString &suffix)
    {
        const QString here = QDir::currentPath();
        QDir::setCurrent(logDirectory);
        savePicture(frame.picture, suffix);
        QDir::setCurrent(here);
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
        const Frame previous = paintAt(now);
        const qint64 start = now;
        for (const Case &c : round)
            c.report(scene(), c.cell.x(), c.cell.y());
        const Frame shown = paintUntil(start + round.front().showMs);
        const Frame gone = paintUntil(start + round.front().goneMs);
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
