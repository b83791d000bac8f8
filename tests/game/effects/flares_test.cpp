// Lens-flare groups read from INI files and ghost lists, and their geometry.

#include "game/effects/LensFlare.h"
#include "game/effects/LensFlareFactory.h"
#include "game/effects/LensFlareGhost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Returns the path of the written file. The QFile closes as it leaves the function, so the text is
// on disk before a reader opens it. The file lives only as long as dir, which removes its contents
// when destroyed.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write(text.toUtf8());
    return path;
}

TEST(LensFlareIni, TheCommittedFileGivesThreeGroupsWithEveryKeySet)
{
    LensFlareFactory factory(QStringLiteral(FUSELING_DATA_DIR "/effects/lensflare/flares/flares.ini"));
    // The keys come out sorted by name, whatever order the INI file lists them in.
    ASSERT_EQ(factory.groups().keys(), QStringList({"castle", "mansion", "space"}));
    int twoD = 0, inverted = 0;
    for (auto it = factory.groups().begin(); it != factory.groups().end(); ++it) {
        const LensFlare *flare = it.value();
        EXPECT_EQ(flare->textureName(), QStringLiteral("flares")) << it.key().toStdString();
        EXPECT_EQ(flare->ghostListName(), it.key() + ".txt");
        EXPECT_NE(flare->maxLength(), 0.0f) << it.key().toStdString();
        EXPECT_TRUE(QFile::exists(QStringLiteral(FUSELING_DATA_DIR "/effects/lensflare/flares/") + flare->ghostListName()));
        // Adding the flags counts the groups that have them set; exactly one of each is expected
        // below.
        twoD += flare->is2d();
        inverted += flare->invertEnabled();
        // Reading the INI file only stores settings. Nothing is built and no group is selected
        // until someone asks for it.
        EXPECT_FALSE(flare->isBuilt());
    }
    EXPECT_EQ(twoD, 1);
    EXPECT_EQ(inverted, 1);
    EXPECT_EQ(factory.currentFlare(), nullptr);
}

TEST(LensFlareIni, EveryKeyIsReadIntoItsGroup)
{
    QTemporaryDir dir;
    // Every value differs from its default, so a key that is not read shows up as a failure.
    const QString ini = writeFile(dir, "flares.ini",
        "[main]\ngroups=one\n[one]\ntexture=atlas\nghosts=one.txt\nsun_x=1.5\nsun_y=-2.25\nsun_z=30\n"
        "maxlength=0.8\nlowerlimit=0.2\nangle=0.5\ninvert=1.0\n2d=true\n");
    LensFlareFactory factory(ini);
    const LensFlare *flare = factory.groups().value("one");
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->textureName(), QStringLiteral("atlas"));
    EXPECT_EQ(flare->ghostListName(), QStringLiteral("one.txt"));
    EXPECT_FLOAT_EQ(flare->sunPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(flare->sunPosition().y, -2.25f);
    EXPECT_FLOAT_EQ(flare->sunPosition().z, 30.0f);
    EXPECT_FLOAT_EQ(flare->maxLength(), 0.8f);
    EXPECT_FLOAT_EQ(flare->lowerLimit(), 0.2f);
    EXPECT_FLOAT_EQ(flare->angle(), 0.5f);
    EXPECT_TRUE(flare->invertEnabled());
    EXPECT_FLOAT_EQ(flare->invert(), 1.0f);
    EXPECT_TRUE(flare->is2d());
}

TEST(LensFlareIni, MissingFilesDuplicatesAndUnknownNames)
{
    QTemporaryDir dir;
    // The groups key alone decides what exists: without it the castle section is ignored, a name
    // listed twice gives one group, and a listed name needs no section of its own. A missing file
    // behaves like an empty one.
    const struct
    {
        const char *text;
        QStringList groups;
    } cases[] = {
        {nullptr, {}},
        {"[main]\n[castle]\ntexture=x\n", {}},
        {"[main]\ngroups=castle,castle\n[castle]\nmaxlength=2\n", {"castle"}},
        {"[main]\ngroups=space,castle\n", {"castle", "space"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Each case gets a file name of its own, so none reads the text of another. The null text
        // stands for a path that was never written.
        const QString path = c.text ? writeFile(dir, QString("f%1.ini").arg(n++), c.text) : dir.filePath("none.ini");
        LensFlareFactory factory(path);
        EXPECT_EQ(factory.groups().keys(), c.groups) << (c.text ? c.text : "missing file");
        EXPECT_FALSE(factory.selectFlare("mansion"));
        EXPECT_EQ(factory.currentFlare(), nullptr);
        // Nothing to draw leaves the caller's state alone.
        factory.render();
    }
    // A group without a section keeps its defaults. Its maxLength of 0 is the divisor of the
    // normalized length, a case the length test below covers.
    LensFlareFactory defaults(writeFile(dir, "d.ini", "[main]\ngroups=bare\n"));
    const LensFlare *bare = defaults.groups().value("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->invertEnabled());
    EXPECT_FALSE(bare->is2d());
    EXPECT_EQ(bare->maxLength(), 0.0f);
}

TEST(LensFlareIni, AnUnknownNameKeepsTheSelectedGroup)
{
    LensFlareFactory factory(QStringLiteral(FUSELING_DATA_DIR "/effects/lensflare/flares/flares.ini"));
    ASSERT_TRUE(factory.selectFlare("castle"));
    const LensFlare *castle = factory.currentFlare();
    EXPECT_EQ(castle, factory.groups().value("castle"));
    // Names are compared with regard to case, and a failed selection changes nothing, so the
    // caller keeps drawing the group it had.
    EXPECT_FALSE(factory.selectFlare("Castle"));
    EXPECT_FALSE(factory.selectFlare("level-dummy"));
    EXPECT_EQ(factory.currentFlare(), castle);
    EXPECT_TRUE(factory.selectFlare("space"));
    EXPECT_EQ(factory.currentFlare(), factory.groups().value("space"));
}

TEST(LensFlareGhostLine, FieldsConvertOrTheLineIsSkipped)
{
    // The fields are z, g, atlas column, atlas row, size, then red, green and blue in hex; these
    // eight are required. Cells wide, cells high, rotation and w may follow, and anything after
    // them is ignored. A width given alone also sets the height, so "2" means 2 x 2, while an
    // unreadable width counts as 1. Optional fields that do not convert fall back to their
    // defaults; a required one rejects the whole line, be it a decimal comma, "gg" as a colour or
    // "0x1" as a column.
    const struct
    {
        const char *line;
        bool read;
        int cellsWide;
        int cellsHigh;
        float rotation;
        float w;
    } cases[] = {
        {"0.1;-0.2;1;2;0.3;ff;80;00", true, 1, 1, 0.0f, 0.0f},
        {"0.1;-0.2;1;2;0.3;ff;80", false, 0, 0, 0, 0},
        {"0.1;-0.2;1;2;0.3;ff;80;00;2", true, 2, 2, 0.0f, 0.0f},
        {"0.1;-0.2;1;2;0.3;ff;80;00;2;3", true, 2, 3, 0.0f, 0.0f},
        {"0.1;-0.2;1;2;0.3;ff;80;00;x;3", true, 1, 3, 0.0f, 0.0f},
        {"0.1;-0.2;1;2;0.3;ff;80;00;x;y", true, 1, 1, 0.0f, 0.0f},
        {"0.1;-0.2;1;2;0.3;ff;80;00;2;3;0.25;0.5", true, 2, 3, 0.25f, 0.5f},
        {"0.1;-0.2;1;2;0.3;ff;80;00;2;3;0.25;0.5;9;9", true, 2, 3, 0.25f, 0.5f},
        {"0.1;-0.2;1;2;0.3;ff;80;00;;;;", true, 1, 1, 0.0f, 0.0f},
        {"0.1;-0.2;1;2;q;ff;80;00", false, 0, 0, 0, 0},
        {"0,1;-0.2;1;2;0.3;ff;80;00", false, 0, 0, 0, 0},
        {"0.1;-0.2;1;2;0.3;gg;80;00", false, 0, 0, 0, 0},
        {"0.1;-0.2;0x1;2;0.3;ff;80;00", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        LensFlareGhost ghost;
        // A size no line in the table contains. If it survives a rejected line, parse() has not
        // written the size before finding the error.
        ghost.size = -7.0f;
        ASSERT_EQ(LensFlareGhost::parse(QString::fromLatin1(c.line), &ghost), c.read) << c.line;
        if (!c.read) {
            EXPECT_EQ(ghost.size, -7.0f) << "a skipped line leaves the ghost alone: " << c.line;
            continue;
        }
        EXPECT_FLOAT_EQ(ghost.z, 0.1f);
        EXPECT_FLOAT_EQ(ghost.g, -0.2f);
        EXPECT_EQ(ghost.atlasColumn, 1);
        EXPECT_EQ(ghost.atlasRow, 2);
        EXPECT_FLOAT_EQ(ghost.size, 0.3f);
        EXPECT_FLOAT_EQ(ghost.red, 1.0f);
        // Colours are bytes scaled to one: 0x80 is 128 / 255 = 0.50196.
        EXPECT_NEAR(ghost.green, 0.50196f, 1e-5f);
        EXPECT_FLOAT_EQ(ghost.blue, 0.0f);
        EXPECT_EQ(ghost.cellsWide, c.cellsWide) << c.line;
        EXPECT_EQ(ghost.cellsHigh, c.cellsHigh) << c.line;
        EXPECT_FLOAT_EQ(ghost.rotation, c.rotation) << c.line;
        EXPECT_FLOAT_EQ(ghost.w, c.w) << c.line;
    }
}

TEST(LensFlareGhostLine, ADefaultGhost)
{
    const LensFlareGhost ghost;
    EXPECT_FLOAT_EQ(ghost.size, 0.2f);
    EXPECT_FLOAT_EQ(ghost.z, 0.5f);
    EXPECT_FLOAT_EQ(ghost.g, -0.05f);
    // A ghost that was not parsed covers no cells at all, whereas parse() gives at least 1 x 1 for
    // each accepted line above.
    EXPECT_EQ(ghost.cellsWide, 0);
    EXPECT_EQ(ghost.cellsHigh, 0);
    EXPECT_EQ(ghost.red + ghost.green + ghost.blue, 3.0f);
}

TEST(LensFlareGhostList, BadLinesAreSkippedAndTheListStopsAtSixteenBitIndices)
{
    QTemporaryDir dir;
    LensFlare flare;
    // The middle line is dropped without ending the read, so the third line becomes ghost 1. Its
    // single cell count of 2 also serves as the height.
    flare.readGhosts(writeFile(dir, "a.txt", "0;0;0;0;0.1;ff;ff;ff\nbroken\n0.5;0;1;1;0.2;00;00;ff;2\n"));
    ASSERT_EQ(flare.ghosts().count(), 2);
    EXPECT_EQ(flare.ghosts()[1].cellsHigh, 2);
    // Each read replaces the list, even when the file cannot be opened; the two ghosts from before
    // must not linger.
    flare.readGhosts(dir.filePath("missing.txt"));
    EXPECT_TRUE(flare.ghosts().isEmpty());
    QString many;
    for (int i = 0; i < LensFlare::MaxGhosts + 10; ++i)
        many += "0;0;0;0;0.1;ff;ff;ff\n";
    flare.readGhosts(writeFile(dir, "many.txt", many));
    EXPECT_EQ(flare.ghosts().count(), LensFlare::MaxGhosts);
    const std::vector<unsigned short> indices = flare.indices();
    // Four vertices a ghost and 16-bit indices leave room for 65536 / 4 = 16384 ghosts. The last
    // quad starts at vertex 65532 and its triangles end on corner 2, hence 65534 at the back,
    // while corner 3 holds the largest index, 65535. One more ghost would wrap around to vertex 0.
    EXPECT_EQ(indices.back(), 65534);
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 65535);
}

TEST(LensFlareGeometry, CornersTurnByTheGhostsRotationOrTheGroupsAngle)
{
    QTemporaryDir dir;
    LensFlare flare;
    // The group's angle applies to ghosts whose own rotation is 0. Ghost 0 takes 0.5 from here;
    // ghost 1 has 0.0001, which is tiny but not zero and so wins over the group.
    flare.setAngle(0.5f);
    flare.readGhosts(writeFile(dir, "g.txt",
                               "0.25;-0.1;1;2;0.4;ff;80;00;2;1;0;0.7\n0.5;0;0;0;0.2;00;ff;00;1;1;0.0001\n"));
    const std::vector<float> v = flare.vertices();
    // Two ghosts with four corners each and eleven floats to a corner.
    ASSERT_EQ(v.size(), 2u * 4 * 11);
    const struct
    {
        int ghost;
        float half;
        float angle;
    } ghosts[] = {{0, 0.2f, 0.5f}, {1, 0.1f, 0.0001f}};
    // Anticlockwise from the upper right. The index pattern checked at the end relies on this
    // order.
    const float corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto &g : ghosts)
        for (int k = 0; k < 4; ++k) {
            const float *vertex = &v[(size_t(g.ghost) * 4 + k) * 11];
            // Corners lie half a size from the middle, so size 0.4 gives 0.2. The turn goes around
            // the ghost's own middle.
            const float x = corners[k][0] * g.half, y = corners[k][1] * g.half;
            EXPECT_NEAR(vertex[0], x * std::cos(g.angle) - y * std::sin(g.angle), 1e-6f);
            EXPECT_NEAR(vertex[1], x * std::sin(g.angle) + y * std::cos(g.angle), 1e-6f);
        }
    // Ghost 0: z, w, then 0, g, u, v, then the tint; atlas column 1, row 2, 2 x 1 cells.
    const float first[11] = {v[0], v[1], 0.25f, 0.7f, 0.0f, -0.1f, 0.75f, 0.75f, 1.0f, 128.0f / 255, 0.0f};
    // Starts at 2 because the two position floats were checked for all corners above.
    for (int k = 2; k < 11; ++k)
        EXPECT_NEAR(v[size_t(k)], first[k], 1e-6f) << "float " << k;
    // The atlas has 4 x 4 cells. Column 1 starts at u = 1 / 4 and two cells reach 0.75; row 2
    // starts at v = 2 / 4 and one cell reaches 0.75.
    const float uv[4][2] = {{0.75f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.5f}, {0.75f, 0.5f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[size_t(k) * 11 + 6], uv[k][0]) << "corner " << k;
        EXPECT_FLOAT_EQ(v[size_t(k) * 11 + 7], uv[k][1]) << "corner " << k;
    }
    const std::vector<unsigned short> indices = flare.indices();
    // Both triangles of a quad share the edge from corner 1 to corner 3, and the second ghost
    // repeats the pattern four vertices on.
    EXPECT_EQ(indices, (std::vector<unsigned short>{0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6}));
}

TEST(LensFlareLength, InvertLowerLimitAndMaxLength)
{
    // The length of the screen position, or the invert value minus it, is reduced by the lower
    // limit and divided by the maximum. (0.3, 0.4) has length 0.5, so limits 0.1 and 0.8 give 0.4
    // / 0.8 = 0.5; inverted from 1.5 with a maximum of 2 it is 1 / 2. The first case gives (1 -
    // 0.2) / 0.8 = 1.
    const struct
    {
        float x, y;
        bool invert;
        float invertValue, lower, max;
        float expected;
    } cases[] = {
        {0.0f, 0.0f, true, 1.0f, 0.2f, 0.8f, 1.0f},
        {0.3f, 0.4f, false, 0.0f, 0.0f, 1.0f, 0.5f},
        {0.3f, 0.4f, false, 0.0f, 0.1f, 0.8f, 0.5f},
        {0.3f, 0.4f, true, 1.5f, 0.0f, 2.0f, 0.5f},
        // No divisor: the nearest value instead of an infinity.
        {0.3f, 0.4f, false, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto &c : cases) {
        LensFlare flare;
        flare.setScreenPosition(c.x, c.y);
        flare.setInvert(c.invert, c.invertValue);
        flare.setLowerLimit(c.lower);
        flare.setMaxLength(c.max);
        EXPECT_NEAR(flare.normalizedLength(), c.expected, 1e-6f);
        EXPECT_TRUE(std::isfinite(flare.normalizedLength()));
    }
}

TEST(LensFlareFilter, AGhostIsMagnifiedOnlyWhileItsTexelsStayHalfAPixelApart)
{
    // A 512 x 256 atlas: a cell is 128 x 64 texels.
    const struct
    {
        int cellsWide, cellsHigh;
        float size, w, length, pixelsPerUnit;
        bool magnified;
    } cases[] = {
        {2, 2, 2.0f, 0.0f, 0.0f, 512.0f, true},
        // 256 texels over exactly 512 pixels, then over one pixel less.
        {2, 1, 1.0f, 0.0f, 0.0f, 512.0f, true},
        {2, 1, 1.0f, 0.0f, 0.0f, 511.0f, false},
        // The wider side counts: 4 rows of 64 texels over 256 pixels.
        {1, 4, 1.0f, 0.0f, 0.0f, 256.0f, false},
        {1, 4, 1.0f, 0.0f, 0.0f, 512.0f, true},
        // Growth with the length, and a growth below zero mirrors the quad.
        {2, 1, 1.0f, 1.0f, 1.0f, 256.0f, true},
        {2, 1, 1.0f, -3.0f, 1.0f, 256.0f, true},
        {2, 1, 1.0f, -1.0f, 1.0f, 4096.0f, false},
        // Small ghosts shrink their texels: the mips stay.
        {1, 1, 0.05f, 0.0f, 0.0f, 512.0f, false},
        // No mapping known.
        {1, 1, 2.0f, 0.0f, 0.0f, 0.0f, false},
    };
    LensFlare flare;
    flare.setTextureSize(512, 256);
    for (const auto &c : cases) {
        LensFlareGhost ghost;
        ghost.cellsWide = c.cellsWide;
        ghost.cellsHigh = c.cellsHigh;
        ghost.size = c.size;
        ghost.w = c.w;
        EXPECT_EQ(flare.drawsMagnified(ghost, c.length, c.pixelsPerUnit), c.magnified)
            << c.cellsWide << " x " << c.cellsHigh << " cells, size " << c.size << ", w " << c.w << ", at "
            << c.pixelsPerUnit << " pixels a unit";
    }
    // Without a texture size there are no texels to compare, so the answer stays false even for a
    // large ghost.
    LensFlare unsized;
    LensFlareGhost ghost;
    ghost.size = 2.0f;
    EXPECT_FALSE(unsized.drawsMagnified(ghost, 0.0f, 512.0f));
}

} // namespace
