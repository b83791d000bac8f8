#include "ArenaFixture.h"
#include "ArenaWindow.h"
#include "HostedGame.h"

#include "client/FuselingClient.h"
#include "game/GameDrawable.h"
#include "game/PlayerItem.h"
#include "game/levels/Level.h"
#include "server/common/Random.h"
#include "server/world/MapItem.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineF>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

const int Width = 1024;
const int Height = 576;
// A field on which the computer players lay bombs and collect extras within seconds.
const quint32 FieldSeed = 5;
// The longest the game may run for one undisturbed report of each probed kind.
const qint64 GameMs = 180000;
// No kicks: a bomb stays on the cell it was reported on.
const int Extras = Constants::ExtraBomb | Constants::ExtraFlame | Constants::ExtraSpeedup | Constants::ExtraSkull;

// The figures' colours as their textures paint their bodies, by colour number.
const unsigned FigureColours[] = {0xf6ffe6, 0x24223c, 0xe81c1c, 0x48d818, 0x1060f0,
                                  0xc8b4c0, 0xf0b000, 0x9030f0, 0x00d8f0, 0xff6000};

enum Kind { Bomb, Detonation, Revealed, Burnt, Collected, Kill, Infection, Invulnerability, KindCount };
const char *const KindNames[KindCount] = {"bomb", "detonation", "revealed", "burnt", "collected", "kill",
                                          "infection", "invulnerability"};

float hueDistance(float a, float b)
{
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

// One effect the client reported: where (cells, x right, y down), when
// (milliseconds of the game) and, for a disease, when it ended.
struct Event
{
    Kind kind;
    QPointF cell;
    qint64 ms;
    int player = -1;
    int extra = 0;
    int arms[4] = {0, 0, 0, 0}; // up, down, left, right
    qint64 endMs = -1;
};

// A painted frame with the view-projection it was painted with.
struct Frame
{
    QImage picture;
    Matrix viewProjection;
    qint64 ms = -1;
};

// What a probe of one reported effect saw: the frame before the report, the
// frame while the effect runs and the frame after its lifetime.
struct Probe
{
    int event = -1;
    int before = -1, shown = -1, gone = -1;
    bool clean = true;
    bool done = false;
    Frame shownFrame;
};

// A hosted castle game on the small field against computer players, its scene
// painted into a real window as the game runs.
class CastleEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Random::fixSeed(FieldSeed);
        ASSERT_TRUE(window.open());
        addShaderSearchPath();
        fixture = std::make_unique<ArenaFixture>("", FUSELING_DATA_DIR);
        ASSERT_TRUE(fixture->loaded());
        window.makeCurrent();
        scene().initialize();
        window.doneCurrent();
        scene().setCameraShakes(false);
        game = std::make_unique<HostedGame>(scene());
        ASSERT_TRUE(game->login());
        ASSERT_TRUE(game->create("level-castle", Constants::DimensionSmall, Extras));
        ASSERT_TRUE(game->join());
        ASSERT_TRUE(game->addBots(4));
        record();
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(QTest::qWaitFor([this] { return scene().players().size() == 5; }, 120000));
    }

    void TearDown() override
    {
        if (game)
            game->end();
    }

    GameDrawable &scene() const { return fixture->scene(); }

    Event &add(Kind kind, QPointF cell, int player = -1)
    {
        events.push_back({kind, cell, sceneMs, player});
        return events.back();
    }

    std::optional<QPointF> figureCell(int id) const
    {
        PlayerItem *figure = scene().players().value(id);
        if (!figure || figure->isDead())
            return std::nullopt;
        return QPointF(figure->position().x, -figure->position().y);
    }

    void endDisease(int id)
    {
        for (Event &e : events) {
            if (e.player == id && (e.kind == Infection || e.kind == Invulnerability) && e.endMs < 0)
                e.endMs = sceneMs;
        }
    }

    void record()
    {
        FuselingClient *client = &game->client();
        QObject::connect(client, &FuselingClient::createMapItem, [this](MapItem *item) {
            const QPointF cell(item->getX() + 0.5, item->getY() + 0.5);
            if (!clock.isValid())
                return;
            if (item->getType() == MapItem::Bomb)
                add(Bomb, cell);
            else if (item->getType() == MapItem::Extra)
                add(Revealed, cell);
        });
        QObject::connect(client, &FuselingClient::detonation, [this](int x, int y, int up, int down, int left,
                                                                     int right, float) {
            Event &e = add(Detonation, QPointF(x + 0.5, y + 0.5));
            const int arms[4] = {up, down, left, right};
            std::copy(arms, arms + 4, e.arms);
        });
        QObject::connect(client, qOverload<int, int, bool, Constants::ExtraType, int>(&FuselingClient::extraRemoved),
                         [this](int x, int y, bool destroyed, Constants::ExtraType extra, int player) {
                             Event &e = add(destroyed ? Burnt : Collected, QPointF(x + 0.5, y + 0.5), player);
                             e.extra = extra;
                         });
        QObject::connect(client, &FuselingClient::removePlayer, [this](int id) {
            endDisease(id);
            if (std::optional<QPointF> at = figureCell(id))
                add(Kill, *at, id);
        });
        QObject::connect(client, &FuselingClient::playerInfected,
                         [this](int id, Constants::SkullType skull, int, int, int) {
                             const std::optional<QPointF> at = figureCell(id);
                             if (skull == Constants::SkullCured)
                                 endDisease(id);
                             else if (at)
                                 add(skull == Constants::SkullInvulnerable ? Invulnerability : Infection, *at, id);
                         });
        clock.start();
    }

    // Paints the frame of the scene's moment ms, which the effects reported
    // until then take as their start.
    Frame paintAt(qint64 ms)
    {
        Frame frame;
        sceneMs = ms;
        frame.ms = ms;
        const float seconds = 100.0f + float(frame.ms) / 1000.0f;
        fixture->setClock(seconds);
        window.setClock(seconds);
        frame.picture = window.frame().convertToFormat(QImage::Format_RGB32);
        Matrix frustum;
        const float aspect = float(Width) / float(Height);
        frustum.makeFrustum(-aspect, aspect, -1, 1, 1, 500);
        frame.viewProjection = scene().level()->viewMatrix(scene().sceneClock()) * frustum;
        return frame;
    }

    // The pixel a point of the item or player scene (cells, z up) lands on.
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

    // Pixels that pass the test in a disc of the radius (cells) round the point at height z.
    int count(const Frame &frame, QPointF cell, float z, float radius,
              const std::function<bool(const QColor &)> &test) const
    {
        const std::optional<QPoint> c = project(frame, cell, z);
        const std::optional<QPoint> edge = project(frame, cell + QPointF(radius, 0), z);
        if (!c || !edge)
            return -1;
        const int r = std::abs(edge->x() - c->x());
        int n = 0;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const QPoint p = *c + QPoint(dx, dy);
                if (dx * dx + dy * dy <= r * r && frame.picture.rect().contains(p))
                    n += test(QColor::fromRgb(frame.picture.pixel(p))) ? 1 : 0;
            }
        }
        return n;
    }

    // How a kind of effect is looked for: when after its report it shows, how
    // long after that it is gone, where (height and radius in cells), how
    // many more pixels than before the report it brings and how many more may
    // stay once it is gone.
    struct Look
    {
        int showMs;
        int goneMs;
        float z;
        float radius;
        int margin;
        int slack;
        int full; // pixels that show the effect whatever was there before
    };

    static const Look &look(Kind kind)
    {
        static const Look looks[] = {
            {500, 2100, 0.3f, 0.45f, 200, 250, 600},       // the flames in the centre cell
            {600, 10600, 0.8f, 1.2f, 1000, 500, 1 << 30},  // the star talers in the extra's tint
        };
        const int index = kind == Detonation ? 0 : 1;
        return looks[index];
    }

    // The skull's black talers pass for the night sky round the field.
    static bool probed(const Event &e)
    {
        return e.kind == Detonation || (e.kind == Collected && e.extra != Constants::ExtraSkull);
    }

    // The colour a probed effect shows in: a blast's flames or the talers' tint.
    std::function<bool(const QColor &)> colourOf(const Event &e) const
    {
        if (e.kind == Detonation) {
            // Orange flames round a white-hot core.
            return [](const QColor &c) {
                const float h = float(c.hsvHueF() * 360), sat = float(c.hsvSaturationF()), v = float(c.valueF());
                return (h <= 60 && sat > 0.3 && v > 0.75) || (sat < 0.25 && v > 0.95);
            };
        }
        const int tints[] = {105, 30, 205, 278};
        const int bit = e.extra == Constants::ExtraBomb ? 0 : e.extra == Constants::ExtraFlame ? 1
            : e.extra == Constants::ExtraSpeedup ? 2 : 3;
        const float tint = float(tints[bit]);
        return [tint](const QColor &c) {
            return hueDistance(float(c.hsvHueF() * 360), tint) < 20 && c.hsvSaturationF() > 0.6 && c.valueF() > 0.3;
        };
    }

    // Where a disease's effect is then: round its living figure.
    std::optional<QPointF> whereAt(const Event &e, qint64 ms) const
    {
        if ((e.kind == Infection || e.kind == Invulnerability) && (e.endMs < 0 || ms < e.endMs + 5600))
            return figureCell(e.player);
        return e.cell;
    }

    int measure(const Event &e, const Frame &frame, QPointF at) const
    {
        const Look &l = look(e.kind);
        return count(frame, at, l.z, l.radius, colourOf(e));
    }

    // Whether the event reported together with the other belongs to it: the
    // blast that revealed, burnt or killed, the skull whose pick-up infected,
    // the bomb that went off.
    static bool companions(const Event &a, const Event &b)
    {
        const Event &early = a.ms < b.ms ? a : b, &late = a.ms < b.ms ? b : a;
        if (early.kind == Bomb && late.kind == Detonation && early.cell == late.cell)
            return true;
        if (std::llabs(a.ms - b.ms) > 60)
            return false;
        const auto pair = [](Kind x, Kind y, std::initializer_list<Kind> with) {
            return x == y ? false : std::find(with.begin(), with.end(), y) != with.end();
        };
        return (a.kind == Detonation && pair(a.kind, b.kind, {Revealed, Burnt, Kill}))
            || (b.kind == Detonation && pair(b.kind, a.kind, {Revealed, Burnt, Kill}))
            || (a.kind == Collected && pair(a.kind, b.kind, {Infection, Invulnerability}))
            || (b.kind == Collected && pair(b.kind, a.kind, {Infection, Invulnerability}));
    }

    // The colours another effect shows in.
    std::vector<QColor> coloursOf(const Event &o) const
    {
        switch (o.kind) {
        case Bomb:
        case Revealed:
            return {Qt::white};
        case Detonation:
            return {Qt::white, QColor(255, 128, 0), QColor(255, 32, 0)};
        case Burnt:
            return {QColor(255, 32, 0)};
        case Collected: {
            const QColor tints[] = {QColor::fromRgbF(0.047f, 0.49f, 0.012f), QColor::fromRgbF(1.0f, 0.518f, 0.0f),
                                    QColor::fromRgbF(0.0f, 0.588f, 1.0f), QColor::fromRgbF(0.635f, 0.0f, 1.0f),
                                    Qt::black};
            return {tints[o.extra == Constants::ExtraBomb ? 0 : o.extra == Constants::ExtraFlame ? 1
                          : o.extra == Constants::ExtraSpeedup ? 2 : o.extra == Constants::ExtraKick ? 3 : 4]};
        }
        default: {
            PlayerItem *figure = scene().players().value(o.player);
            return {figure ? QColor::fromRgb(FigureColours[figure->colour() - 1]) : QColor(Qt::white)};
        }
        }
    }

    // Whether another effect or another figure may show in the probed colour
    // at the point then.
    bool disturbed(const Event &e, QPointF at, float radius, qint64 ms) const
    {
        const auto colour = colourOf(e);
        for (const Event &o : events) {
            if (&o == &e || o.ms > ms || companions(e, o))
                continue;
            const qint64 age = ms - o.ms;
            const std::vector<QColor> shows = coloursOf(o);
            if (std::none_of(shows.begin(), shows.end(), colour))
                continue;
            if (o.kind == Detonation) {
                const double x = o.cell.x(), y = o.cell.y(), m = 0.5 + radius + 0.3;
                const bool row = std::fabs(at.y() - y) < m && at.x() > x - o.arms[2] - m && at.x() < x + o.arms[3] + m;
                const bool column = std::fabs(at.x() - x) < m && at.y() > y - o.arms[0] - m && at.y() < y + o.arms[1] + m;
                if (age < 2300 && (row || column))
                    return true;
                continue;
            }
            const qint64 reach[KindCount] = {5500, 0, 1500, 800, 10800, 8000, 0, 0};
            std::optional<QPointF> where = o.cell;
            float spread = o.kind == Collected ? 2.5f : 1.0f;
            if (o.kind == Infection || o.kind == Invulnerability) {
                if (o.endMs >= 0 && ms > o.endMs + 5600)
                    continue;
                where = whereAt(o, ms);
                spread = 1.5f;
            } else if (age > reach[o.kind]) {
                continue;
            }
            if (where && QLineF(*where, at).length() < spread + radius)
                return true;
        }
        for (PlayerItem *figure : scene().players()) {
            const QPointF p(figure->position().x, -figure->position().y);
            if (figure->id() != e.player && !figure->isDead() && QLineF(p, at).length() < 0.7 + radius
                && colour(QColor::fromRgb(FigureColours[figure->colour() - 1])))
                return true;
        }
        return false;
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
    std::unique_ptr<HostedGame> game;
    QElapsedTimer clock;
    // The scene's clock: the real one, held back to each probe's moment when painting lags.
    qint64 sceneMs = 0;
    std::vector<Event> events;
};

} // namespace

// Every blast and collected extra the client reports is probed where no other
// effect or like-coloured figure can show at the same time. Bombs, burnt and
// revealed extras, kills and diseases are watched for what they show round them.
TEST_F(CastleEffects, EachEffectShowsAtItsCellAndIsGoneAfterItsLifetime)
{
    std::vector<Probe> probes;
    size_t seen = 0;
    Frame previous = paintAt(0);
    bool saved[KindCount] = {};
    const auto settled = [&](Kind kind) {
        return std::any_of(probes.begin(), probes.end(), [&](const Probe &p) {
            return p.done && p.clean && events[p.event].kind == kind;
        });
    };
    const Kind always[] = {Detonation, Collected};
    while (clock.elapsed() < GameMs
           && !std::all_of(std::begin(always), std::end(always), settled)) {
        QTest::qWait(5);
        for (; seen < events.size(); ++seen) {
            const Event &e = events[seen];
            if (!probed(e))
                continue;
            Probe probe;
            probe.event = int(seen);
            probe.clean = !disturbed(e, e.cell, look(e.kind).radius, e.ms);
            probe.before = measure(e, previous, e.cell);
            probes.push_back(probe);
        }
        // However long a frame takes, each probe's frame shows its own moment.
        qint64 next = std::max(sceneMs, clock.elapsed());
        for (const Probe &p : probes) {
            const Event &e = events[p.event];
            const Look &l = look(e.kind);
            if (p.shown < 0)
                next = std::min(next, e.ms + l.showMs);
            else if (!p.done)
                next = std::min(next, e.ms + l.goneMs);
        }
        // The scene takes up what was reported before the frame's moment.
        QCoreApplication::sendPostedEvents();
        const Frame frame = paintAt(std::max(next, sceneMs));
        for (Probe &p : probes) {
            const Event &e = events[p.event];
            const Look &l = look(e.kind);
            const bool showTime = p.shown < 0 && frame.ms >= e.ms + l.showMs;
            const bool goneTime = !p.done && p.shown >= 0 && frame.ms >= e.ms + l.goneMs;
            if (!showTime && !goneTime)
                continue;
            p.clean = p.clean && !disturbed(e, e.cell, l.radius, frame.ms);
            const int n = measure(e, frame, e.cell);
            if (showTime) {
                p.shown = n;
                p.shownFrame = frame;
                continue;
            }
            p.gone = n;
            p.done = true;
            if (p.clean && !saved[e.kind]) {
                saved[e.kind] = true;
                save(p.shownFrame, QString("%1_shown").arg(KindNames[e.kind]));
                save(frame, QString("%1_gone").arg(KindNames[e.kind]));
            }
            p.shownFrame = Frame();
        }
        previous = frame;
    }
    for (const Probe &p : probes) {
        const Event &e = events[p.event];
        std::printf("%6lld %-10s %2d %5.1f,%5.1f %s before %4d shown %4d gone %4d%s\n", e.ms, KindNames[e.kind],
                    e.extra, e.cell.x(), e.cell.y(), p.clean ? "clean" : "     ", p.before, p.shown, p.gone,
                    p.done ? "" : " (open)");
    }
    for (Kind kind : always)
        EXPECT_TRUE(settled(kind)) << KindNames[kind] << ": no undisturbed report within the game";
    for (const Probe &p : probes) {
        const Event &e = events[p.event];
        if (!p.done || !p.clean)
            continue;
        const int margin = look(e.kind).margin;
        EXPECT_GE(p.shown, std::min(p.before + margin, look(e.kind).full)) << KindNames[e.kind] << " at " << e.ms << " ms";
        EXPECT_LE(p.gone, p.before + look(e.kind).slack) << KindNames[e.kind] << " at " << e.ms << " ms";
    }
}
