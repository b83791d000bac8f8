// Broken and hostile scene files: every load ends, and a failed one leaves the
// graph as it was.
#include "SceneFixtures.h"
#include "TestMaterial.h"

#include "engine/scene/Geometry.h"
#include "engine/scene/Light.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "tests/common/MessageCapture.h"
#include "tests/common/WaitCeiling.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using SceneFixtures::GraphState;
using SceneFixtures::stateOf;

namespace {

// Thousands of small files are written: in memory where the system offers it.
QString scratchTemplate()
{
    const QDir shm("/dev/shm");
    return QFileInfo(shm.path()).isWritable() ? shm.filePath("scene-XXXXXX") : QDir::temp().filePath("scene-XXXXXX");
}

// A test gets a graph that already holds the minimal file, so a failed load has something to lose,
// and cuts or patches bytes to make its broken input. Members are destroyed in reverse order, so
// the graph goes before the factory it loaded with.
class HostileFiles : public testing::Test
{
protected:
    HostileFiles()
        : dir(scratchTemplate())
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(SceneFixtures::writeBytes(path("base.kmh"), SceneFixtures::bytesOf(*SceneFixtures::minimal())));
        ASSERT_TRUE(graph.load(name("base.kmh"), &factory));
        rich = SceneFixtures::bytesOf(*SceneFixtures::rich());
    }

    QString path(const char *file) { return dir.filePath(file); }
    // The encoded path stays in m_names, so the pointer given to String is good for as long as the
    // fixture lives. A growing vector moves the QByteArray handles, not their characters, so
    // earlier pointers hold too.
    String name(const char *file)
    {
        m_names.push_back(path(file).toLocal8Bit());
        return String(m_names.back().constData());
    }

    // Loads bytes on top of the base file; a failure must change nothing.
    bool loadOnTop(const QByteArray &bytes)
    {
        EXPECT_TRUE(SceneFixtures::writeBytes(path("input.kmh"), bytes));
        const GraphState before = stateOf(graph);
        const bool loaded = graph.load(name("input.kmh"), &factory);
        if (!loaded)
            EXPECT_TRUE(stateOf(graph) == before);
        return loaded;
    }

    // The offset of the int just after the first occurrence of marker.
    int after(const QByteArray &marker) const
    {
        // A marker that is not found gives -1: the test is marked as failed here but goes on with
        // an offset that means nothing.
        const int at = rich.indexOf(marker);
        EXPECT_GE(at, 0) << marker.toHex().toStdString();
        return at + int(marker.size());
    }

    QTemporaryDir dir;
    TestMaterialFactory factory;
    SceneGraph graph;
    QByteArray rich;

private:
    std::vector<QByteArray> m_names;
};

// One length byte, then the characters without a closing zero: "root" becomes the five bytes 4, r,
// o, o, t. The length byte keeps a search from hitting the tail of a longer name.
QByteArray lengthPrefixed(const char *text)
{
    return QByteArray(1, char(std::strlen(text))) + text;
}

TEST_F(HostileFiles, EveryCutOfTheRichFileFailsAndChangesNothing)
{
    ASSERT_TRUE(loadOnTop(rich));
    const GraphState loaded = stateOf(graph);
    const QString prefix = path("input.kmh") + ": ends inside chunk ";
    // From the empty file to one byte short of the whole; the whole file is left out because it
    // loads.
    for (int length = 0; length < rich.size(); ++length) {
        MessageCapture messages;
        ASSERT_FALSE(loadOnTop(rich.left(length))) << length;
        ASSERT_TRUE(stateOf(graph) == loaded) << length;
        // Said once, with where the file ends.
        ASSERT_EQ(messages.warnings().size(), 1) << length;
        ASSERT_TRUE(messages.warnings()[0].startsWith(prefix)) << messages.warnings()[0].toStdString();
        // The reported byte is the length of the cut file. The chunk name between prefix and
        // ending changes with the cut and is left open.
        ASSERT_TRUE(messages.warnings()[0].endsWith(QString(" at byte %1").arg(length))) << length;
    }
}

TEST_F(HostileFiles, AFailedLoadSaysOnceWhatIsWrongWithTheFile)
{
    QByteArray foreign = rich;
    foreign[0] = 'X';
    QByteArray deep = SceneFixtures::bytesOf(*SceneFixtures::minimal());
    const QByteArray dummy = deep.mid(22 + 13, 83);
    const QByteArray end = deep.right(4);
    deep = deep.left(22 + 13);
    // 300 nodes, each inside the one before, then 301 end markers: one for each node's list and
    // one for the outermost, so that depth is the one thing wrong.
    for (int i = 0; i < 300; ++i)
        deep += dummy;
    for (int i = 0; i <= 300; ++i)
        deep += end;
    // Eight bytes after the name is past the chunk's four-byte size and four bytes into its
    // content, so the message can already name the chunk.
    const int root = after(lengthPrefixed("root")) + 8;
    const struct
    {
        QByteArray bytes;
        QString said;
    } cases[] = {
        {foreign, "not a scene file"},
        {rich.left(3), "ends inside chunk \"\" at byte 3"},
        {rich.left(root), QString("ends inside chunk \"root\" at byte %1").arg(root)},
        {deep, "nodes nested deeper than 256"},
    };
    for (const auto &c : cases) {
        MessageCapture messages;
        EXPECT_FALSE(loadOnTop(c.bytes));
        EXPECT_EQ(messages.warnings(), QStringList{path("input.kmh") + ": " + c.said});
    }
    MessageCapture messages;
    EXPECT_FALSE(graph.load(name("absent.kmh"), &factory));
    EXPECT_EQ(messages.warnings(), QStringList{path("absent.kmh") + ": file not found"});
}

// The root's rotation track stands where a position track would: said with the
// file it is in, three chunks deep, and the load goes on.
TEST_F(HostileFiles, AWrongTrackIsNamedByItsFile)
{
    QByteArray wrong = rich;
    // The explicit length is needed because the id contains zero bytes, at which a plain C string
    // would end.
    const QByteArray rotationId("\xd3\x07\x00\x00", 4);
    const int at = wrong.indexOf(rotationId, after(lengthPrefixed("root")));
    ASSERT_GT(at, 0);
    // Four bytes replace four, so the sizes of the enclosing chunks stay true and the track id is
    // all that is wrong.
    wrong.replace(at, 4, QByteArray("\xd2\x07\x00\x00", 4));
    // This message is printed to standard output. The capture ends before the checks below, so it
    // does not swallow what they print.
    testing::internal::CaptureStdout();
    const bool loaded = loadOnTop(wrong);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(said, path("input.kmh").toStdString() + ": wrong track!\n");
}

TEST_F(HostileFiles, LyingSizesAndCountsEndWithoutHarm)
{
    // Offsets count from the end of a chunk's name: the size stands at +0, the first two ints of
    // the content at +4 and +8. The slot count is the int just before the first texture's
    // length-prefixed name.
    const struct
    {
        const char *what;
        int offset;
        int value;
        bool loads;
    } cases[] = {
        {"header size huge", after(lengthPrefixed("KMH3")), INT_MAX, false},
        {"header size negative", after(lengthPrefixed("KMH3")), -50, true},
        {"materials size negative", after(lengthPrefixed("Materials")), -1, true},
        {"materials size huge", after(lengthPrefixed("Materials")), INT_MAX, false},
        {"material count huge", after(lengthPrefixed("Materials")) + 4, INT_MAX, false},
        {"slot count huge", int(rich.indexOf(lengthPrefixed("stone.tga"))) - 4, INT_MAX, true},
        {"node size huge", after(lengthPrefixed("root")), INT_MAX, false},
        // Reads are not cut at a chunk's end; the counts inside it are.
        {"node size small", after(lengthPrefixed("root")), 3, true},
        {"geometry count huge", after(lengthPrefixed("body")) + 8, INT_MAX, true},
        {"geometry size huge", after(lengthPrefixed("Geometry")), INT_MAX, false},
        {"position count huge", after(lengthPrefixed("Geometry")) + 8, INT_MAX, true},
        {"position count negative", after(lengthPrefixed("Geometry")) + 8, -3, true},
        {"light id count huge", after(lengthPrefixed("Light")) + 4, INT_MAX, true},
        {"key count huge", after(lengthPrefixed("Position")) + 4, INT_MAX, true},
        {"key count negative", after(lengthPrefixed("Position")) + 4, INT_MIN, true},
    };
    for (const auto &c : cases) {
        QByteArray bytes = rich;
        // A texture name that is not found would give -1 - 4 = -5, and the write below would land
        // before the buffer.
        ASSERT_GE(c.offset, 0) << c.what;
        // memcpy, because the offset need not be aligned for an int. data() detaches the copy
        // first, so rich stays whole for the next case.
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        EXPECT_EQ(loadOnTop(bytes), c.loads) << c.what;
    }
}

TEST_F(HostileFiles, ACountThatLiesEmptiesOnlyItsOwnList)
{
    QByteArray bytes = rich;
    const int count = after(lengthPrefixed("Geometry")) + 8;
    const int huge = INT_MAX;
    std::memcpy(bytes.data() + count, &huge, 4);
    ASSERT_TRUE(loadOnTop(bytes));
    Mesh *body = static_cast<Mesh *>(graph.findNode("body"));
    ASSERT_EQ(body->geometryCount(), 2);
    EXPECT_EQ(body->geometry(0)->vertexCount(), 0);
    EXPECT_EQ(body->geometry(0)->boneCount(), 0);
    EXPECT_EQ(body->geometry(1)->vertexCount(), 3);
    EXPECT_NE(static_cast<Light *>(graph.findNode("lamp")), nullptr);
}

TEST_F(HostileFiles, NestingPast256ListsFails)
{
    // 256 and 257 stand on either side of the limit; at 100000 a reader that recursed without one
    // would risk its stack.
    const struct
    {
        int depth;
        bool loads;
    } cases[] = {{200, true}, {256, true}, {257, false}, {100000, false}};
    // Header and materials of the minimal file, then its Dummy chunk nested again
    // and again, then the end markers of every list.
    const QByteArray minimal = SceneFixtures::bytesOf(*SceneFixtures::minimal());
    const int dummyStart = 22 + 13;
    const QByteArray dummy = minimal.mid(dummyStart, 83);
    const QByteArray end = minimal.right(4);
    for (const auto &c : cases) {
        QByteArray bytes = minimal.left(dummyStart);
        // Each level takes 87 bytes, 83 for the node and 4 for the end of its list; the last 4
        // close the outermost list.
        bytes.reserve(dummyStart + c.depth * 87 + 4);
        for (int i = 0; i < c.depth; ++i)
            bytes += dummy;
        for (int i = 0; i <= c.depth; ++i)
            bytes += end;
        EXPECT_EQ(loadOnTop(bytes), c.loads) << c.depth;
        // Nodes are registered in the order they are read, so the last one is the deepest. The
        // graph itself counts as depth 1, so 200 nested nodes end at 201.
        if (c.loads)
            EXPECT_EQ(graph.nodeAt(graph.nodeCount() - 1)->depth(), c.depth + 1);
    }
}

// Two threads load two graphs at once; each one's factory, running in the middle
// of its load, waits until the other is in the middle of its own.
TEST(SceneLoading, EachThreadSeesItsOwnGraphBeingLoaded)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("rich.kmh").toLocal8Bit();
    ASSERT_TRUE(SceneFixtures::writeBytes(path, SceneFixtures::bytesOf(*SceneFixtures::rich())));
    std::mutex mutex;
    std::condition_variable both;
    int inside = 0;
    bool met = true;
    SceneGraph graphs[2];
    SceneGraph *seen[2] = {nullptr, nullptr};
    auto load = [&](int i) {
        TestMaterialFactory factory;
        bool first = true;
        factory.onCreate = [&](SceneGraph *graph) {
            // A second call from the same load would raise inside to 3, and a thread still waiting
            // for exactly 2 could miss its moment.
            if (!first)
                return;
            first = false;
            std::unique_lock<std::mutex> lock(mutex);
            ++inside;
            both.notify_all();
            // The wait releases the mutex, so the other thread can get in and count itself. If the
            // loads ran one after the other, the first would wait in vain; the time limit turns
            // that into a failed check instead of a hang.
            if (!both.wait_for(lock, std::chrono::milliseconds(WaitCeiling), [&] { return inside == 2; }))
                met = false;
            // Read after the meeting, when both loads are under way: one pointer shared by the
            // threads would give both the same graph here.
            seen[i] = SceneGraph::graphBeingLoaded();
            EXPECT_EQ(seen[i], graph);
        };
        EXPECT_TRUE(graphs[i].load(path.constData(), &factory));
        EXPECT_EQ(SceneGraph::graphBeingLoaded(), nullptr);
    };
    std::thread a(load, 0);
    std::thread b(load, 1);
    a.join();
    b.join();
    EXPECT_TRUE(met);
    EXPECT_EQ(seen[0], &graphs[0]);
    EXPECT_EQ(seen[1], &graphs[1]);
    EXPECT_EQ(graphs[0].nodeCount(), graphs[1].nodeCount());
}

} // namespace
