/*
 * Runs level loaders on real threads against generated level files and checks which loads are
 * announced, in which order and with what result. Loads starts each loader, gives it an index and
 * files its signals under that index, while allGone() runs the event loop until the loaders have
 * been deleted. The level paths are relative, so a LevelDirectory has to exist before a load
 * starts and must outlive it.
 */
#include "LevelDirectory.h"

#include "engine/scene/SceneGraph.h"
#include "game/levels/Level.h"
#include "game/levels/LevelLoadingThread.h"
#include "tests/common/MessageCapture.h"
#include "tests/common/WaitCeiling.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Starts loaders as the game scene does and records what they announce.
struct Loads
{
    LevelLoadingThread *start(const QString &path)
    {
        auto *loader = new LevelLoadingThread(path);
        // Taken before the loader is appended, so it equals the loader's later position in
        // loaders: 0 for the first call, 1 for the second.
        const int index = int(loaders.size());
        // Direct delivery records the start in the emitting thread, so an entry appears even while
        // the test's thread is blocked in wait().
        QObject::connect(loader, qOverload<const QString &>(&LevelLoadingThread::started), loader,
                         [this, index](const QString &) { started.push_back(index); }, Qt::DirectConnection);
        // The receiver lives in the test's thread, so a signal emitted from another thread is
        // queued until the event loop runs. The three vectors grow together and are indexed by
        // announcement, not by loader: if only loader 1 finishes, finished is {1} and its level is
        // levels[0].
        QObject::connect(loader, qOverload<const QString &>(&LevelLoadingThread::finished), &receiver,
                         [this, index, loader](const QString &p) {
                             finished.push_back(index);
                             paths.push_back(p);
                             levels.emplace_back(loader->takeLevel());
                         });
        QObject::connect(loader, &LevelLoadingThread::unreadable, &receiver,
                         [this, index](const QString &) { unreadable.push_back(index); });
        // Deletion needs the event loop too, so a returned pointer stays valid until the test next
        // processes events.
        QObject::connect(loader, &QThread::finished, loader, &QObject::deleteLater);
        loaders.emplace_back(loader);
        loader->start(QThread::InheritPriority);
        return loader;
    }

    // Returns false if a loader still exists after ms milliseconds. The wait processes events,
    // which delivers the queued announcements and the deferred deletions.
    bool allGone(int ms = 20000)
    {
        return QTest::qWaitFor([this] {
            for (const auto &l : loaders) {
                if (l)
                    return false;
            }
            return true;
        }, ms);
    }

    QObject receiver;
    // A QPointer becomes null when its loader is destroyed; allGone() relies on this.
    std::vector<QPointer<LevelLoadingThread>> loaders;
    std::vector<int> started;
    std::vector<int> finished;
    std::vector<int> unreadable;
    std::vector<QString> paths;
    std::vector<std::unique_ptr<Level>> levels;
};

} // namespace

TEST(LevelLoadingThread, BuildsTheLevelAndAnnouncesItsPath)
{
    LevelDirectory dir;
    ASSERT_TRUE(dir.isValid());
    Loads loads;
    QElapsedTimer timer;
    timer.start();
    loads.start("data/level-castle");
    ASSERT_TRUE(loads.allGone());
    ASSERT_EQ(loads.finished, std::vector<int>{0});
    EXPECT_EQ(loads.started, std::vector<int>{0});
    EXPECT_EQ(loads.paths[0], "data/level-castle");
    ASSERT_NE(loads.levels[0], nullptr);
    EXPECT_NE(loads.levels[0]->levelScene()->findNode("Camera001"), nullptr);
    EXPECT_EQ(LevelLoadingThread::loaderCount(), 0);
}

TEST(LevelLoadingThread, NewerLoadAbortsTheOlderAndOnlyItIsAnnounced)
{
    LevelDirectory dir({"castle", "space"});
    Loads loads;
    LevelLoadingThread *first = loads.start("data/level-castle");
    loads.start("data/level-space");
    // No events have been processed since the first start, so first cannot have been deleted yet.
    EXPECT_TRUE(first->isAborted());
    ASSERT_TRUE(loads.allGone());
    EXPECT_EQ(loads.finished, std::vector<int>{1});
    ASSERT_EQ(loads.levels.size(), 1u);
    EXPECT_EQ(loads.levels[0]->type(), Level::Space);
}

TEST(LevelLoadingThread, SecondLoadWaitsUntilTheFirstLoaderIsGone)
{
    LevelDirectory dir;
    Loads loads;
    loads.start("data/level-castle");
    // Keep the aborted first loader alive: the second must not start meanwhile.
    QObject::disconnect(loads.loaders[0], &QThread::finished, loads.loaders[0], &QObject::deleteLater);
    loads.start("data/level-castle");
    // The thread has to end before the delete below, because destroying a running QThread is
    // fatal.
    ASSERT_TRUE(loads.loaders[0]->wait(WaitCeiling));
    QTest::qWait(300);
    // The first loader may have been aborted before it announced its start, so both an empty list
    // and {0} are right; an entry of 1 would mean the second did not wait.
    EXPECT_TRUE(loads.started.size() <= 1u && (loads.started.empty() || loads.started[0] == 0));
    delete loads.loaders[0].data();
    ASSERT_TRUE(loads.allGone());
    EXPECT_EQ(loads.finished, std::vector<int>{1});
}

TEST(LevelLoadingThread, ThreeQuickLoadsAllEndAndOnlyTheLastIsAnnounced)
{
    LevelDirectory dir({"castle", "mansion", "space"});
    Loads loads;
    loads.start("data/level-castle");
    loads.start("data/level-mansion");
    loads.start("data/level-space");
    ASSERT_TRUE(loads.allGone());
    EXPECT_EQ(loads.finished, std::vector<int>{2});
    ASSERT_EQ(loads.levels.size(), 1u);
    EXPECT_EQ(loads.levels[0]->type(), Level::Space);
}

TEST(LevelLoadingThread, DummyPathIsAnnouncedWithoutALevel)
{
    // The explicit empty list replaces the default of castle, so no level files are written.
    LevelDirectory dir(QStringList{});
    Loads loads;
    loads.start("data/level-dummy");
    ASSERT_TRUE(loads.allGone());
    ASSERT_EQ(loads.finished, std::vector<int>{0});
    EXPECT_EQ(loads.paths[0], "data/level-dummy");
    EXPECT_EQ(loads.levels[0], nullptr);
}

TEST(LevelLoadingThread, LevelNeverHandedOverDiesWithItsLoader)
{
    LevelDirectory dir;
    // Created without Loads, so nothing calls takeLevel() or deleteLater() and the level is still
    // the loader's when it is destroyed.
    auto loader = std::make_unique<LevelLoadingThread>("data/level-castle");
    loader->start();
    ASSERT_TRUE(loader->wait(WaitCeiling));
    ASSERT_NE(loader->level(), nullptr);
    EXPECT_GT(loader->level()->destructionSets().count(), 0);
    loader.reset(); // ASan reports the level, its scenes or its sets if they leak
    EXPECT_EQ(LevelLoadingThread::loaderCount(), 0);
}

TEST(LevelLoadingThread, AMissingTextureIsNamedInTheLevelsFolderAndTheLevelStillLoads)
{
    LevelDirectory dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(dir.remove("castle", "floor.tga"));
    MessageCapture messages;
    Loads loads;
    loads.start("data/level-castle");
    ASSERT_TRUE(loads.allGone());
    EXPECT_EQ(loads.finished, std::vector<int>{0});
    EXPECT_EQ(messages.starting("floor.tga (searched data/level-castle): file not found").size(), 1)
        << messages.warnings().join("\n").toStdString();
}

TEST(LevelLoadingThread, ALevelWhoseSceneCannotBeReadIsAnnouncedUnreadableAndSaysWhy)
{
    // One way to spoil a level: file is deleted if missing is true, otherwise cut to half its
    // size, and said is how the expected message starts.
    struct Case
    {
        const char *file;
        bool missing;
        const char *said;
    };
    const Case cases[] = {
        {"level.kmh", true, "level.kmh (searched data/level-castle): file not found"},
        {"level.kmh", false, "data/level-castle/level.kmh: ends inside chunk"},
        {"block.kmh", false, "data/level-castle/block.kmh: ends inside chunk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        // Made anew for each case, so damage from one case does not reach the next.
        LevelDirectory dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.levelPath("castle") + "/" + c.file;
        if (c.missing)
            ASSERT_TRUE(dir.remove("castle", c.file));
        else
            ASSERT_TRUE(QFile::resize(path, QFile(path).size() / 2));
        MessageCapture messages;
        Loads loads;
        loads.start("data/level-castle");
        ASSERT_TRUE(loads.allGone());
        EXPECT_EQ(loads.unreadable, std::vector<int>{0});
        EXPECT_TRUE(loads.finished.empty());
        EXPECT_EQ(messages.starting(c.said).size(), 1) << messages.warnings().join("\n").toStdString();
    }
}
