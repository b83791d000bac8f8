#include "Files.h"
#include "SearchPathGuard.h"

#include "engine/core/FileStream.h"
#include "engine/core/FilestreamRunnable.h"

#include <QDir>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char *sub : {"data", "data/game", "elsewhere"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(sub)));
    }

    QString path(const QString &relative) const { return root.filePath(relative); }

    QTemporaryDir root;
};

TEST_F(FileStreamTest, TheDirectoryAddedLastIsSearchedFirst)
{
    ASSERT_TRUE(writeFile(path("data/same.txt"), "general"));
    ASSERT_TRUE(writeFile(path("data/game/same.txt"), "specific"));
    ASSERT_TRUE(writeFile(path("data/only.txt"), "only"));
    SearchPathGuard guard({path("data"), path("data/game")});

    struct Case { const char *name; const char *foundIn; const char *content; };
    const Case cases[] = {
        {"same.txt", "data/game", "specific"},
        {"only.txt", "data", "only"},
    };
    for (const Case &c : cases) {
        FileStream stream;
        ASSERT_TRUE(stream.open(String(c.name))) << c.name;
        const QString expectedName = path(QString::fromLatin1(c.foundIn)) + "/" + c.name;
        EXPECT_EQ(QString::fromLocal8Bit(stream.name().data()), expectedName);
        QByteArray content(stream.size(), 0);
        stream.read(content.data(), content.size());
        EXPECT_EQ(content, QByteArray(c.content));
    }

    FileStream::removeSearchPath(toString(path("data/game")));
    FileStream stream;
    ASSERT_TRUE(stream.open("same.txt"));
    EXPECT_TRUE(QString::fromLocal8Bit(stream.name().data()).endsWith("data/same.txt"));
}

TEST_F(FileStreamTest, FallsBackToThePlainNameAndFailsClosed)
{
    ASSERT_TRUE(writeFile(path("elsewhere/plain.txt"), "plain"));
    SearchPathGuard guard({path("data")});

    FileStream stream;
    const String plain = toString(path("elsewhere/plain.txt"));
    ASSERT_TRUE(stream.open(plain));
    EXPECT_TRUE(stream.name() == plain);
    EXPECT_EQ(stream.size(), 5);

    EXPECT_FALSE(stream.open("missing.txt"));
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.readInt(), 0);
    EXPECT_TRUE(stream.atEnd());

    // A directory of that name is no file: the search goes on past it.
    ASSERT_TRUE(QDir(root.path()).mkpath("data/game/same.txt"));
    ASSERT_TRUE(writeFile(path("data/same.txt"), "file"));
    SearchPathGuard game({path("data/game")});
    ASSERT_TRUE(stream.open("same.txt"));
    EXPECT_EQ(stream.size(), 4);
    EXPECT_FALSE(stream.open(""));
}

// The GUI thread and the level loading thread change and search the list at once.
TEST_F(FileStreamTest, SearchListSurvivesConcurrentChangesAndLookups)
{
    ASSERT_TRUE(writeFile(path("data/found.txt"), "x"));
    SearchPathGuard guard({path("data")});
    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    std::thread loader([&] {
        while (!stop) {
            FileStream stream;
            if (!stream.open("found.txt"))
                ++misses;
        }
    });
    for (int i = 0; i < 3000; ++i) {
        const String extra = toString(path(QString("elsewhere/%1").arg(i % 7)));
        FileStream::addSearchPath(extra);
        FileStream::removeSearchPath(extra);
    }
    stop = true;
    loader.join();
    EXPECT_EQ(misses.load(), 0);
}

struct Delivery
{
    QByteArray bytes;
    bool failed = false;
    bool onMainThread = false;
};

Delivery runAndWait(FilestreamRunnable *runnable)
{
    Delivery delivery;
    bool arrived = false;
    QEventLoop loop;
    QObject receiver;
    QObject::connect(runnable, &FilestreamRunnable::loaded, &receiver,
                     [&](char *buffer, int size) {
                         delivery.onMainThread = QThread::currentThread() == receiver.thread();
                         delivery.failed = buffer == nullptr;
                         if (buffer)
                             delivery.bytes = QByteArray(buffer, size);
                         delete[] buffer;
                         arrived = true;
                         loop.quit();
                     },
                     Qt::QueuedConnection);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QThreadPool::globalInstance()->start(runnable);
    loop.exec();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(arrived);
    return delivery;
}

TEST_F(FileStreamTest, RunnableHandsTheWholeFileOverByQueuedSignal)
{
    QByteArray content(9000, 0);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i % 256);
    ASSERT_TRUE(writeFile(path("data/game/track.mp3"), content));
    SearchPathGuard guard({path("data/game")});

    auto runnable = std::make_unique<FilestreamRunnable>();
    runnable->setFileName("track.mp3");
    const Delivery delivery = runAndWait(runnable.get());
    EXPECT_FALSE(delivery.failed);
    EXPECT_TRUE(delivery.onMainThread);
    EXPECT_EQ(delivery.bytes, content);
}

TEST_F(FileStreamTest, RunnableReportsAFileThatDoesNotOpen)
{
    auto runnable = std::make_unique<FilestreamRunnable>();
    runnable->setFileName("no-such-track.mp3");
    const Delivery delivery = runAndWait(runnable.get());
    EXPECT_TRUE(delivery.failed);
    EXPECT_TRUE(delivery.bytes.isEmpty());
}

} // namespace
