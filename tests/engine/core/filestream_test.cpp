/*
 * Checks how a FileStream turns a name into an open file and how a FilestreamRunnable loads one on
 * a pool thread. The fixture builds a fresh directory tree, tests write small files into it, and a
 * SearchPathGuard puts some of its directories on the search list that FileStream keeps for the
 * whole process. Streams are then opened by bare name or by full path, and their name, size and
 * bytes are compared with what was written. Because the list is shared, the order in which
 * directories are added decides which copy of a file wins.
 */
#include "BackgroundLoad.h"
#include "Files.h"
#include "SearchPathGuard.h"

#include "engine/core/FileStream.h"
#include "engine/core/FilestreamRunnable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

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
        // A fatal failure here makes gtest skip the test body, so no test runs against a missing
        // tree.
        ASSERT_TRUE(root.isValid());
        for (const char *sub : {"data", "data/game", "elsewhere"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(sub)));
    }

    QString path(const QString &relative) const { return root.filePath(relative); }

    // gtest builds a new fixture for each test, and the directory is deleted with it, so files
    // from one test cannot satisfy a lookup in another.
    QTemporaryDir root;
};

TEST_F(FileStreamTest, TheDirectoryAddedLastIsSearchedFirst)
{
    ASSERT_TRUE(writeFile(path("data/same.txt"), "general"));
    ASSERT_TRUE(writeFile(path("data/game/same.txt"), "nearer"));
    ASSERT_TRUE(writeFile(path("data/only.txt"), "only"));
    SearchPathGuard guard({path("data"), path("data/game")});

    struct Case { const char *name; const char *foundIn; const char *content; };
    const Case cases[] = {
        {"same.txt", "data/game", "nearer"},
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

    // With the nearer directory off the list, the same bare name must now resolve to the copy in
    // data. The suffix checked below tells them apart, since data/game/same.txt does not end in
    // data/same.txt.
    FileStream::removeSearchPath(toString(path("data/game")));
    FileStream stream;
    ASSERT_TRUE(stream.open("same.txt"));
    EXPECT_TRUE(QString::fromLocal8Bit(stream.name().data()).endsWith("data/same.txt"));
}

// Streams reuse the buffer a closed one leaves: two open at once must never share one.
TEST_F(FileStreamTest, StreamsOpenAtOnceEachReadTheirOwnFile)
{
    // Larger than a buffer, so each stream refills while the other is open.
    const auto content = [](char fill) { return QByteArray(FileStream::BufferSize + 1000, fill); };
    // Each file is filled with its own letter, so a single byte taken from another stream's buffer
    // breaks the comparison at the end.
    for (const char *name : {"a", "b", "c"})
        ASSERT_TRUE(writeFile(path(QString("data/%1.bin").arg(name)), content(name[0])));
    const auto readHalf = [](FileStream &stream) {
        QByteArray half(stream.size() / 2, 0);
        stream.read(half.data(), half.size());
        return half;
    };
    const auto readRest = [](FileStream &stream) {
        QByteArray rest(stream.remaining(), 0);
        stream.read(rest.data(), rest.size());
        return rest;
    };
    // Held by pointer so that it can be destroyed while b is still half read.
    auto a = std::make_unique<FileStream>();
    FileStream b;
    ASSERT_TRUE(a->open(toString(path("data/a.bin"))));
    ASSERT_TRUE(b.open(toString(path("data/b.bin"))));
    QByteArray fromA = readHalf(*a), fromB = readHalf(b);
    fromA += readRest(*a);
    // Destroying a gives up its buffer just before c opens. From here b and c are read in turn, so
    // if c were handed the buffer b still uses, one of them would return the other's letters.
    a.reset();
    FileStream c;
    ASSERT_TRUE(c.open(toString(path("data/c.bin"))));
    QByteArray fromC = readHalf(c);
    fromB += readRest(b);
    fromC += readRest(c);
    EXPECT_EQ(fromA, content('a'));
    EXPECT_EQ(fromB, content('b'));
    EXPECT_EQ(fromC, content('c'));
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

    // The stream still holds plain.txt. A failed open must drop that file too, after which reads
    // give 0 and raise the end flag instead of returning old data.
    EXPECT_FALSE(stream.open("missing.txt"));
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.readInt(), 0);
    EXPECT_TRUE(stream.atEnd());

    // A directory of that name is no file: the search goes on past it.
    ASSERT_TRUE(QDir(root.path()).mkpath("data/game/same.txt"));
    ASSERT_TRUE(writeFile(path("data/same.txt"), "file"));
    // Added after data, so data/game is searched first and its directory named same.txt is met
    // before the real file. Size 4 is the length of "file".
    SearchPathGuard game({path("data/game")});
    ASSERT_TRUE(stream.open("same.txt"));
    EXPECT_EQ(stream.size(), 4);
    EXPECT_FALSE(stream.open(""));

    // Positions are ints: a longer file (sparse here) is refused, not misread.
    QFile huge(path("elsewhere/huge.bin"));
    // 3 << 30 is 3221225472 bytes, above the int maximum of 2147483647, and the shift needs qint64
    // for the same reason.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    if (!huge.resize(qint64(3) << 30))
        GTEST_SKIP() << "no sparse files here";
    huge.close();
    EXPECT_FALSE(stream.open(toString(path("elsewhere/huge.bin"))));
    EXPECT_FALSE(stream.isOpen());
}

// Named where it was looked for: a bare name with every folder searched, first
// searched first, whoever added them; a name with a folder as its reader gave it.
TEST_F(FileStreamTest, AFileFoundNowhereIsNamedWhereItWasMissed)
{
    const struct {
        QStringList dirs;
        const char *name;
        QString said;
    } cases[] = {
        {{path("data"), path("data/game"), path("elsewhere")}, "missing.txt",
            "missing.txt (searched " + path("elsewhere") + ", " + path("data/game") + ", " + path("data") + ")"},
        {{path("data"), path("data/game")}, "sub/missing.txt", "sub/missing.txt"},
        {{}, "missing.txt", "missing.txt"},
    };
    // The guard lives for one iteration, so the directories of one case do not show up in the
    // message of the next.
    for (const auto &c : cases) {
        SearchPathGuard guard(c.dirs);
        FileStream stream;
        EXPECT_FALSE(stream.open(c.name));
        EXPECT_EQ(QString::fromLocal8Bit(stream.name().data()).toStdString(), c.said.toStdString());
    }
}

// The GUI thread and the level loading thread change and search the list at once.
TEST_F(FileStreamTest, SearchListSurvivesConcurrentChangesAndLookups)
{
    ASSERT_TRUE(writeFile(path("data/found.txt"), "x"));
    SearchPathGuard guard({path("data")});
    // Both are atomic because the two threads touch them without a lock.
    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    std::thread loader([&] {
        while (!stop) {
            FileStream stream;
            if (!stream.open("found.txt"))
                ++misses;
        }
    });
    // The seven names elsewhere/0 to elsewhere/6 are not created, and data stays on the list
    // throughout. A lookup that sees the extra entry finds nothing there and goes on to data, so a
    // miss means the list was read in a broken state.
    for (int i = 0; i < 3000; ++i) {
        const String extra = toString(path(QString("elsewhere/%1").arg(i % 7)));
        FileStream::addSearchPath(extra);
        FileStream::removeSearchPath(extra);
    }
    // Must come before join, or the loader loop would not end.
    stop = true;
    loader.join();
    EXPECT_EQ(misses.load(), 0);
}

TEST_F(FileStreamTest, RunnableHandsTheWholeFileOverByQueuedSignal)
{
    // The bytes run through 0 to 255 repeatedly, starting with a NUL, so a handover that treated
    // them as text would be cut short.
    QByteArray content(9000, 0);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i % 256);
    ASSERT_TRUE(writeFile(path("data/game/track.mp3"), content));
    SearchPathGuard guard({path("data/game")});

    const BackgroundLoad load = BackgroundLoad::run("track.mp3");
    EXPECT_TRUE(load.arrived);
    EXPECT_FALSE(load.failed);
    EXPECT_TRUE(load.onReceiverThread);
    EXPECT_EQ(load.bytes, content);
}

// A failed load still has to signal, or a receiver waiting for the result would wait forever.
TEST_F(FileStreamTest, RunnableReportsAFileThatDoesNotOpen)
{
    const BackgroundLoad load = BackgroundLoad::run("no-such-track.mp3");
    EXPECT_TRUE(load.arrived);
    EXPECT_TRUE(load.failed);
    EXPECT_TRUE(load.bytes.isEmpty());
}

TEST_F(FileStreamTest, RunnableDeletedBeforeItsBytesAreTakenFreesThem)
{
    ASSERT_TRUE(writeFile(path("data/game/track.mp3"), QByteArray(9000, 'x')));
    SearchPathGuard guard({path("data/game")});
    auto runnable = std::make_unique<FilestreamRunnable>();
    runnable->setFileName("track.mp3");
    // A lambda connected without a receiver object runs in the emitting thread, so no event loop
    // is needed, but the flag must be atomic.
    std::atomic<bool> loaded{false};
    QObject::connect(runnable.get(), &FilestreamRunnable::loaded, [&] { loaded = true; });
    runnable->startOnPool();
    // The pool has to finish before the runnable is deleted below. Nobody takes the loaded bytes
    // in between, so its destructor is left holding them.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(loaded);
    runnable.reset(); // LeakSanitizer reports the 9000 bytes if they stay behind
}

} // namespace
