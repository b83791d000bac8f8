// A level's loading thread selects lens-flare groups while the GUI thread
// renders the current one (ThreadSanitizer runs this through tools/tsan.sh).
#include "GLTestWindow.h"

#include "game/effects/LensFlare.h"
#include "game/effects/LensFlareFactory.h"

#include <QDir>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(LensFlareThreads, SelectingOnTheLoaderWhileRenderingSeesWholeGroups)
{
    const QString root = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FUSELING_DATA_DIR "/.."));
    GLTestWindow window(64, 36);
    ASSERT_TRUE(window.open());
    window.makeCurrent();
    LensFlareFactory factory;
    ASSERT_EQ(factory.groups().size(), 3);
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::thread loader([&] {
        const char *const names[] = {"castle", "space", "nowhere", "mansion"};
        for (int round = 0; round < 40; ++round) {
            // A burst races the frames; the frame after it draws its last name whole.
            // Waiting for frames, not for time, keeps a slow machine from skipping that.
            for (int i = 0; i < 100; ++i) {
                factory.selectFlare(names[(round + i) % 4]);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            const int seen = frames;
            while (frames < seen + 2)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        factory.selectFlare("mansion");
        done = true;
    });
    while (!done) {
        // Every sun in front of the eye, so every group the render reads is drawn.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        factory.render();
        ++frames;
    }
    loader.join();
    factory.render();
    window.doneCurrent();
    QDir::setCurrent(root);
    int built = 0;
    for (const LensFlare *flare : factory.groups()) {
        if (!flare->isBuilt())
            continue;
        ++built;
        EXPECT_GT(flare->ghosts().count(), 0);
        EXPECT_EQ(flare->indexCount(), flare->ghosts().count() * 6);
    }
    EXPECT_GE(built, 2) << "the render met more than one selected group";
    EXPECT_EQ(factory.currentFlare(), factory.groups().value("mansion"));
    EXPECT_TRUE(factory.currentFlare()->isBuilt());
}

} // namespace
