// The built executable, started as a player starts it: in a directory of its
// own beside a data/ tree, on an X display of its own, looked at and closed
// from outside as a desktop would.
#include "GameDataDirectory.h"
#include "GameProcess.h"
#include "WindowProbe.h"

#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

TEST(Executable, OpensTheTitledWindowStartsAGameAndEndsCleanlyWhenClosed)
{
    // Without computer players: the lounge the menu flow passes through would start them into the running round.
    GameDataDirectory directory({{"development/skipmenu", true}, {"development/showsplash", false},
                                 {"development/music", false}, {"creategamesingle/botcount", 0}});
    ASSERT_TRUE(directory.isValid());
    VirtualScreen screen;
    ASSERT_FALSE(screen.display().isEmpty());
    GameProcess game(directory.path(), screen.display());
    ASSERT_TRUE(game.process().waitForStarted(EndMs));

    ASSERT_TRUE(game.waitForLine("FuselingClient::data: game 1 started", StartUpMs)) << game.errors().toStdString();
    WindowProbe probe(screen.display());
    ASSERT_TRUE(probe.isOpen());
    // The title carries the frame rate once a second of frames has passed.
    const QString titled = QStringLiteral("Tessalander Outcast - fps: ");
    ASSERT_TRUE(poll([&] { return probe.find(titled); }, EndMs));
    EXPECT_TRUE(QRegularExpression("^Tessalander Outcast - fps: \\d+\\.\\d\\d$").match(probe.title()).hasMatch())
        << probe.title().toStdString();
    EXPECT_EQ(probe.size(), QSize(1024, 576));
    // Not a black window: at least the HUD is drawn over the round, once the
    // level has faded in from black.
    QImage picture;
    const auto lit = [&] {
        int count = 0;
        for (int y = 0; y < picture.height(); y += 4) {
            for (int x = 0; x < picture.width(); x += 4)
                count += qGray(picture.pixel(x, y)) > 16 ? 1 : 0;
        }
        return count;
    };
    const int enough = (1024 / 4) * (576 / 4) / 100;
    poll([&] {
        picture = probe.grab();
        return lit() > enough;
    }, EndMs);
    ASSERT_EQ(picture.size(), QSize(1024, 576));
    savePictureBesideLog(picture);
    EXPECT_GT(lit(), enough) << game.errors().right(6000).toStdString();

    probe.requestClose();
    ASSERT_TRUE(game.waitForExit(EndMs)) << game.errors().toStdString();
    EXPECT_EQ(game.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.process().exitCode(), 0) << game.errors().toStdString();
    EXPECT_TRUE(game.errors().contains("Server::~Server"));
    EXPECT_FALSE(game.errors().contains("QThread: Destroyed while thread is still running"));

    EXPECT_EQ(directory.value("video/width").toInt(), 1024);
    EXPECT_EQ(directory.value("video/height").toInt(), 576);
    EXPECT_EQ(directory.value("style/colormap").toMap().size(), 10);
}

} // namespace
