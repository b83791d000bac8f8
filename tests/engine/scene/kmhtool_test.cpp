/*
 * Runs kmhtool as a child process and checks its exit code and what it prints. The scene files are
 * written to a temporary directory first; the dump and pose runs that should succeed use it as
 * their working directory and name the files without a path. A dump must equal its golden file
 * exactly. A pose is compared with matrices worked out here, which are laid out as the tool's text
 * and then matched word by word with a small tolerance for numbers.
 */
#include "FigureFixtures.h"
#include "SceneFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

QByteArray run(const QStringList &arguments, int *exitCode = nullptr, const QString &workingDirectory = QString())
{
    QProcess tool;
    tool.setWorkingDirectory(workingDirectory);
    tool.start(KMHTOOL_PATH, arguments);
    // The limit is 30 seconds. A tool that does not start or finish fails the check, but the
    // function still returns whatever was printed.
    EXPECT_TRUE(tool.waitForFinished(30000));
    if (exitCode)
        *exitCode = tool.exitCode();
    return tool.readAllStandardOutput();
}

QByteArray golden(const char *name)
{
    QFile file(QString(GOLDEN_DIR) + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(Kmhtool, DumpOfTheRichFileMatchesItsGoldenText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rich.kmh");
    ASSERT_TRUE(SceneFixtures::writeBytes(path, SceneFixtures::bytesOf(*SceneFixtures::rich())));
    const struct
    {
        const char *time;
        const char *golden;
    } cases[] = {{"0", "rich-dump-0.txt"}, {"50", "rich-dump-50.txt"}};
    for (const auto &c : cases) {
        int exitCode = -1;
        const QByteArray out = run({"dump", "rich.kmh", "--time", c.time}, &exitCode, dir.path());
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(out.toStdString(), golden(c.golden).toStdString()) << c.golden;
    }
}

TEST(Kmhtool, AFileThatDoesNotLoadFailsAndWrongArgumentsShowTheUsage)
{
    QTemporaryDir dir;
    const QString cut = dir.filePath("cut.kmh");
    ASSERT_TRUE(SceneFixtures::writeBytes(cut, SceneFixtures::bytesOf(*SceneFixtures::rich()).left(100)));
    // 1 stands for a file that does not load, 2 for wrong arguments. The third case has both
    // faults and must give 2: the bad time wins over the broken file.
    const struct
    {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{"dump", cut}, 1},
        {{"dump"}, 2},
        {{"dump", cut, "--time", "soon"}, 2},
        {{"show", cut}, 2},
    };
    for (const auto &c : cases) {
        int exitCode = -1;
        run(c.arguments, &exitCode);
        EXPECT_EQ(exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
    }
}

// A hand-computed 4 x 4 matrix, rows as kmhtool prints them.
struct Rows
{
    double r[4][4];
};

Rows identity()
{
    return Rows{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Rows translation(double x)
{
    Rows m = identity();
    m.r[0][3] = x;
    return m;
}

// A right-handed turn about x by degrees, about the knee at (0, 0, 1).
Rows kneeTurn(double degrees)
{
    // Turning about a point k is Rp + (k - Rk). For k = (0, 0, 1), Rk is (0, -s, c), which leaves
    // (0, s, 1 - c) as the last column. At 90 degrees (0, 0, 1.5) goes to (0, -0.5, 1).
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    return Rows{{{1, 0, 0, 0}, {0, c, -s, s}, {0, s, c, 1 - c}, {0, 0, 0, 1}}};
}

// Blends element by element, with w as the share of b. The result of mixing two turns is not a
// pure turn, and the expected poses rely on that.
Rows mean(const Rows &a, const Rows &b, double w = 0.5)
{
    Rows m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.r[i][j] = a.r[i][j] * (1 - w) + b.r[i][j] * w;
    return m;
}

std::string text(const Rows &m)
{
    std::string out;
    for (const auto &row : m.r) {
        for (double v : row)
            out += " " + std::to_string(v);
        out += "\n";
    }
    return out;
}

std::vector<std::string> words(const std::string &text)
{
    std::vector<std::string> out;
    std::string word;
    // The added space closes the last word, which would otherwise be lost when the text does not
    // end in whitespace.
    for (char c : text + " ") {
        if (std::isspace((unsigned char)c)) {
            if (!word.empty())
                out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

// Equal word by word, numbers to within the printed precision.
void expectSameText(const std::string &actual, const std::string &expected, const std::string &what)
{
    const std::vector<std::string> a = words(actual), e = words(expected);
    // Must stop here on a difference, since the loop uses one index for both lists.
    ASSERT_EQ(a.size(), e.size()) << what << "\n" << actual;
    for (size_t i = 0; i < a.size(); ++i) {
        char *endA = nullptr, *endE = nullptr;
        const double x = std::strtod(a[i].c_str(), &endA), y = std::strtod(e[i].c_str(), &endE);
        // A word is a number if strtod took at least one character and stopped at its end.
        // Anything else, such as "slot", must match exactly.
        if (*endA == 0 && *endE == 0 && endA != a[i].c_str() && endE != e[i].c_str())
            EXPECT_NEAR(x, y, 2e-5) << what << " word " << i << "\n" << actual;
        else
            EXPECT_EQ(a[i], e[i]) << what << " word " << i;
    }
}

std::string poseText(const Rows &hip, const Rows &knee, const Rows &foot, const char *vertex)
{
    return "poseSize 3\nanimation 0 samples 9\nanimation 1 samples 9\nslot 0\n" + text(hip) + "slot 1\n"
        + text(knee) + "slot 2\n" + text(foot) + vertex;
}

TEST(Kmhtool, PoseBlendsSamplesAsComputedByHand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(SceneFixtures::writeBytes(dir.filePath("walk.kmh"), SceneFixtures::bytesOf(*FigureFixtures::walk())));
    ASSERT_TRUE(SceneFixtures::writeBytes(dir.filePath("bend.kmh"), SceneFixtures::bytesOf(*FigureFixtures::bend())));
    // Samples of the bend every 50: the knee turns 11.25 degrees a sample.
    const Rows one = identity(), walked = translation(1);
    // The expected vertices follow from vertex 0 resting at (0, 0, 1.5), half a unit above the
    // knee. At time 50 the turn is 11.25 degrees: y = -0.5 sin = -0.09755, z = 1 + 0.5 cos =
    // 1.49039. Time 75 lies halfway between two samples, so their matrices are averaged. Times
    // before the first sample or after the last hold that sample. Vertex 1 comes out as a point at
    // z 0.5 would if hip and knee shared it equally: the full 45 degree turn gives y 0.35355, half
    // of it 0.17678.
    const struct
    {
        QStringList options;
        std::string expected;
    } cases[] = {
        {{"--time", "50", "--anim", "1", "1"}, poseText(one, kneeTurn(11.25), kneeTurn(11.25), "vertex 0 0 -0.09755 1.49039")},
        {{"--time", "75", "--anim", "1", "1"},
            poseText(one, mean(kneeTurn(11.25), kneeTurn(22.5)), mean(kneeTurn(11.25), kneeTurn(22.5)),
                "vertex 0 0 -0.14444 1.47617")},
        {{"--time", "400", "--anim", "0", "1", "--blend", "0"}, poseText(walked, walked, walked, "vertex 0 1 0 1.5")},
        {{"--time", "400", "--anim", "0", "1", "--blend", "1"},
            poseText(one, kneeTurn(90), kneeTurn(90), "vertex 0 0 -0.5 1")},
        {{"--time", "400", "--anim", "0", "1", "--blend", "0.5"},
            poseText(mean(one, walked), mean(walked, kneeTurn(90)), mean(walked, kneeTurn(90)),
                "vertex 0 0.5 -0.25 1.25")},
        {{"--time", "400", "--anim", "1", "1", "--overlay", "0", "0"},
            poseText(one, kneeTurn(90), kneeTurn(90), "vertex 0 0 -0.5 1")},
        {{"--time", "400", "--anim", "1", "1", "--overlay", "0", "0.5"},
            poseText(mean(one, walked), mean(kneeTurn(90), walked), mean(kneeTurn(90), walked),
                "vertex 0 0.5 -0.25 1.25")},
        {{"--time", "-20", "--anim", "1", "1"}, poseText(one, one, one, "vertex 0 0 0 1.5")},
        {{"--time", "425", "--anim", "1", "1"}, poseText(one, kneeTurn(90), kneeTurn(90), "vertex 0 0 -0.5 1")},
        {{"--time", "10000", "--anim", "1", "1"}, poseText(one, kneeTurn(90), kneeTurn(90), "vertex 0 0 -0.5 1")},
        {{"--time", "200", "--anim", "1", "1", "--vertex", "1"},
            poseText(one, kneeTurn(45), kneeTurn(45), "vertex 1 0 0.17678 0.57322")},
        {{"--time", "200", "--anim", "1", "1", "--vertex", "2"},
            poseText(one, kneeTurn(45), kneeTurn(45), "vertex 2 0 0 0")},
    };
    for (const auto &c : cases) {
        int exitCode = -1;
        // The order of the files sets the numbers used by --anim and --overlay: walk is 0, bend is
        // 1.
        const QByteArray out = run(QStringList{"pose", "walk.kmh", "bend.kmh"} + c.options, &exitCode, dir.path());
        EXPECT_EQ(exitCode, 0);
        expectSameText(out.toStdString(), c.expected, c.options.join(' ').toStdString());
    }
}

} // namespace
