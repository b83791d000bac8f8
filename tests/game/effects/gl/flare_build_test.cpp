// A flare's build asks GL for its texture's size, so it runs in a current context.
#include "GLTestWindow.h"
#include "RecordingDevice.h"

#include "game/effects/LensFlare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(LensFlareGeometry, BuildingUploadsBothBuffersThroughTheDevice)
{
    GLTestWindow window(64, 36);
    ASSERT_TRUE(window.open());
    window.makeCurrent();
    // Constructed after the window's: the device all callers use.
    RecordingDevice device;
    QTemporaryDir dir;
    const QString root = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ASSERT_TRUE(QDir().mkpath(LensFlare::Directory));
    QFile ghosts(QString(LensFlare::Directory) + "/g.txt");
    ASSERT_TRUE(ghosts.open(QIODevice::WriteOnly | QIODevice::Text));
    ghosts.write("0;0;0;0;0.1;ff;ff;ff\n1;0;1;1;0.2;ff;ff;ff\n");
    ghosts.close();
    LensFlare flare;
    flare.setGhostListName("g.txt");
    flare.setTextureName("flares");
    flare.build();
    QDir::setCurrent(root);
    EXPECT_TRUE(flare.isBuilt());
    EXPECT_EQ(flare.indexCount(), 12);
    std::vector<int> sizes;
    for (const auto &buffer : device.buffers)
        sizes.push_back(int(buffer.second.bytes.size()));
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{24, 2 * 176}));
    window.doneCurrent();
}

} // namespace
