#include "SceneFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QByteArray run(const QStringList &arguments, int *exitCode = nullptr, const QString &workingDirectory = QString())
{
    QProcess tool;
    tool.setWorkingDirectory(workingDirectory);
    tool.start(KMHTOOL_PATH, arguments);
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

} // namespace
