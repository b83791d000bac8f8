// The overlay generator run twice into fresh directories: the same files with the same bytes.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool runTool(const QString &dataDir)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    tool.setProcessEnvironment(env);
    tool.start(OVERLAY_ASSETS_TOOL, {FUSELING_FONT_FILE, dataDir});
    return tool.waitForFinished(120000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QMap<QString, QByteArray> digests(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            out.insert(path.mid(root.size()), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return out;
}

TEST(OverlayAssets, EveryRunWritesTheSameBytes)
{
    QTemporaryDir first, second;
    ASSERT_TRUE(runTool(first.path()));
    ASSERT_TRUE(runTool(second.path()));
    const auto written = digests(first.path());
    // The overlay documents, the cup scene with its four maps, the winner's fourteen textures.
    EXPECT_EQ(written.size(), 28);
    EXPECT_TRUE(written.contains("/game/gameui.psd"));
    EXPECT_TRUE(written.contains("/cup/cup.kmh"));
    EXPECT_TRUE(written.contains("/winner/player_10.tga"));
    EXPECT_EQ(written, digests(second.path()));
}

} // namespace
