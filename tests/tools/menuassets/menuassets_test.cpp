// The menu asset tool writes the same bytes on every run and fails loudly
// without its font.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int runTool(const QString &font, const QString &dir)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    tool.setProcessEnvironment(env);
    tool.start(MENU_ASSETS_TOOL, {font, dir + "/data", dir + "/fixture.psd"});
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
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

TEST(MenuAssetsTool, TwoRunsWriteTheSameBytes)
{
    QTemporaryDir first, second;
    ASSERT_EQ(runTool(FUSELING_FONT_FILE, first.path()), 0);
    ASSERT_EQ(runTool(FUSELING_FONT_FILE, second.path()), 0);
    const QMap<QString, QByteArray> a = digests(first.path());
    const QStringList expected = {"/data/cursors/cursor_small.psd", "/data/menus/about.psd",
                                  "/data/menus/background.psd",     "/data/menus/creategame.psd",
                                  "/data/menus/lounge.psd",         "/data/menus/mainmenu.psd",
                                  "/data/menus/options_audio.psd",  "/data/menus/options_controls.psd",
                                  "/data/menus/options_video.psd",  "/data/menus/selectgame.psd",
                                  "/fixture.psd"};
    EXPECT_EQ(a.keys(), expected);
    EXPECT_EQ(a, digests(second.path()));
}

TEST(MenuAssetsTool, AMissingFontFailsAndWritesNoPage)
{
    QTemporaryDir dir;
    EXPECT_EQ(runTool(dir.path() + "/no-such-font.ttf", dir.path()), 1);
    EXPECT_FALSE(QFile::exists(dir.path() + "/data/menus/mainmenu.psd"));
}

}
