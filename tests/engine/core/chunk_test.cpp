/*
 * Checks the chunk format from both sides: the bytes the sample writer lays out, and what the
 * reader makes of whole, cut and corrupted files. Each test works below a temporary root of its
 * own. The corruption tests write the sample once, alter its bytes and load each variant through a
 * new FileStream. The ids, positions and end markers recorded in SampleFile show how far a walk
 * came, while atEnd() tells whether the stream ran short.
 */
#include "BackgroundLoad.h"
#include "Files.h"
#include "SampleFile.h"
#include "SearchPathGuard.h"

#include "engine/core/Chunk.h"
#include "engine/core/FileStream.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

class ChunkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("data/level"));
        ASSERT_TRUE(QDir(root.path()).mkpath("elsewhere"));
    }

    QString path(const QString &relative) const { return root.filePath(relative); }

    QTemporaryDir root;
};

void expectExample(const SampleFile &loaded)
{
    const SampleFile expected = SampleFile::example();
    EXPECT_TRUE(loaded.label == expected.label);
    // The file stores five bytes, "abc" and two zeros, but the string has to end at the first
    // zero.
    EXPECT_EQ(loaded.label.length(), 3);
    ASSERT_EQ(loaded.points.count(), expected.points.count());
    for (int i = 0; i < expected.points.count(); ++i) {
        // Compares the bits, which tells apart values that == would call equal, such as 0 and -0,
        // and accepts a NaN equal to itself.
        EXPECT_EQ(std::memcmp(&loaded.points[i].x, &expected.points[i].x, sizeof(float)), 0) << i;
        EXPECT_EQ(loaded.points[i].y, expected.points[i].y) << i;
        EXPECT_EQ(loaded.points[i].z, expected.points[i].z) << i;
    }
    EXPECT_EQ(std::memcmp(loaded.pose.m, expected.pose.m, sizeof expected.pose.m), 0);
}

TEST_F(ChunkTest, WriterLaysOutHeadersNamesSizesAndEndMarkers)
{
    ASSERT_TRUE(SampleFile::write(path("sample.kmh")));
    const QByteArray file = readFile(path("sample.kmh"));
    ASSERT_EQ(file.size(), SampleLayout::FileSize);
    // The size 0xa0 is 160: the three inner chunks take 156 bytes and their end marker 4. The 13
    // header bytes are not counted.
    EXPECT_EQ(file.left(13), QByteArray("\x0a\0\0\0\x04root\xa0\0\0\0", 13));
    EXPECT_EQ(file.mid(SampleLayout::LabelChunk, 20), QByteArray("\x14\0\0\0\x05label\x06\0\0\0\x05" "abc\0\0", 20));
    EXPECT_EQ(qFromLittleEndian<qint32>(file.constData() + SampleLayout::PointsCount), 3);
    EXPECT_EQ(file.mid(SampleLayout::PointsChunk + 11, 4), QByteArray("\x2c\0\0\0", 4));
    EXPECT_EQ(file.mid(SampleLayout::RootEnd), QByteArray("\xff\xff\0\0\xff\xff\0\0", 8));
}

TEST_F(ChunkTest, FileFoundInTheLastAddedDirectoryReadsBackChunkByChunk)
{
    // The same name exists in both directories. This copy has another label, so expectExample()
    // fails if the search picks it.
    ASSERT_TRUE(SampleFile::write(path("data/sample.kmh"), "xyz"));
    ASSERT_TRUE(SampleFile::write(path("data/level/sample.kmh")));
    SearchPathGuard guard({path("data"), path("data/level")});

    FileStream file;
    ASSERT_TRUE(file.open("sample.kmh"));
    EXPECT_EQ(QString::fromLocal8Bit(file.name().data()), path("data/level/sample.kmh"));
    SampleFile loaded;
    SampleFile::readChunks(&file, loaded);
    expectExample(loaded);

    // Inner chunks first (positions inside the group's payload), then the group in the file.
    const std::vector<int> ids = {SampleFile::Label, SampleFile::Points, SampleFile::Pose, SampleFile::Group};
    // Each step is header plus payload: the label 14 + 6 = 20, the points 15 + 44 to reach 79, the
    // pose 13 + 64 to reach 156.
    const std::vector<int> after = {20, 79, 156, SampleLayout::RootEnd + 4};
    const std::vector<QByteArray> names = {"label", "points", "pose", "root"};
    EXPECT_EQ(loaded.ids, ids);
    EXPECT_EQ(loaded.positionsAfter, after);
    EXPECT_EQ(loaded.names, names);
    EXPECT_EQ(loaded.endMarkers, 2);
    EXPECT_EQ(file.position(), SampleLayout::FileSize);
    // Reading exactly up to the last byte does not count as the end; a read has to run short
    // first.
    EXPECT_FALSE(file.atEnd());

    const BackgroundLoad load = BackgroundLoad::run("sample.kmh");
    EXPECT_TRUE(load.arrived);
    EXPECT_EQ(load.bytes, readFile(path("data/level/sample.kmh")));
}

TEST_F(ChunkTest, EndMarkerIsFourBytesAndAShortPayloadIsSkipped)
{
    QByteArray raw("\xff\xff\0\0", 4);
    raw.append(QByteArray("\x07\0\0\0\x01n\x08\0\0\0" "abcdefgh", 18));
    raw.append(QByteArray("\xff\xff\0\0", 4));
    ASSERT_TRUE(writeFile(path("marks.bin"), raw));
    FileStream file;
    ASSERT_TRUE(file.open(toString(path("marks.bin"))));

    Chunk end(&file);
    EXPECT_EQ(end.id(), Chunk::EndId);
    EXPECT_EQ(end.size(), 0);
    EXPECT_TRUE(end.name().isEmpty());
    // An end marker has no name, size or payload, so skipping must leave the stream right behind
    // its four bytes.
    end.skipRest();
    EXPECT_EQ(file.position(), 4);

    Chunk chunk(&file);
    EXPECT_EQ(chunk.id(), 7);
    EXPECT_EQ(chunk.size(), 8);
    EXPECT_TRUE(chunk.name() == String("n"));
    EXPECT_EQ(chunk.readChar(), 'a');
    // The position counts payload bytes only. One of eight is read, so skipRest() passes the other
    // seven and the file goes from 15 to 22.
    EXPECT_EQ(chunk.position(), 1);
    chunk.skipRest();
    EXPECT_EQ(file.position(), 4 + 18);
    EXPECT_EQ(Chunk(&file).id(), Chunk::EndId);
    EXPECT_FALSE(file.atEnd());
}

TEST_F(ChunkTest, NegativeSizeIsReportedAndSkipsNothing)
{
    // The header is nine bytes: id 4, an empty name 1, and the size -5 in 4. The position expected
    // at the end is therefore 9, just before "next".
    ASSERT_TRUE(writeFile(path("neg.bin"), QByteArray("\x05\0\0\0\0\xfb\xff\xff\xff" "next", 13)));
    FileStream file;
    ASSERT_TRUE(file.open(toString(path("neg.bin"))));
    testing::internal::CaptureStdout();
    Chunk chunk(&file);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "break!\n");
    EXPECT_EQ(chunk.size(), -5);
    chunk.skipRest();
    EXPECT_EQ(file.position(), 9);
}

// Cut short anywhere, the file loads to an end without crash, hang or leak, and
// the stream says it ran out. (Cut within the last two bytes, the zeros that fill
// in complete the final end marker.)
TEST_F(ChunkTest, TruncatedFilesEndTheLoad)
{
    ASSERT_TRUE(SampleFile::write(path("full.kmh")));
    const QByteArray full = readFile(path("full.kmh"));
    // The cuts fall in headers, names, sizes, payloads and end markers. The last, 174, leaves a
    // single byte of the final marker, too little for zeros to complete it.
    for (int cut : {0, 2, 4, 8, 12, 13, 16, 26, 33, 50, 60, 91, 92, 120, 168, 169, 172, 173, 174}) {
        ASSERT_TRUE(writeFile(path("cut.kmh"), full.left(cut)));
        FileStream file;
        ASSERT_TRUE(file.open(toString(path("cut.kmh"))));
        SampleFile loaded;
        SampleFile::readChunks(&file, loaded);
        EXPECT_TRUE(file.atEnd()) << cut;
        EXPECT_LT(loaded.endMarkers, 2) << cut;
        // From here on the points chunk is whole, so all three points must have loaded.
        if (cut >= SampleLayout::PoseChunk)
            EXPECT_EQ(loaded.points.count(), 3) << cut;
        // Only the final marker is damaged; everything inside the group must be intact.
        if (cut >= SampleLayout::RootEnd + 4)
            expectExample(loaded);
    }
}

// Counts and sizes that lie: refused counts leave the list empty, and the walk
// still ends, with or without the rest of the file.
TEST_F(ChunkTest, LyingCountsAndSizesAreSurvived)
{
    ASSERT_TRUE(SampleFile::write(path("full.kmh")));
    const QByteArray full = readFile(path("full.kmh"));
    // The number of bytes behind the count field. A count one above it cannot be true even at one
    // byte an element, so it must be refused.
    const int afterCount = SampleLayout::FileSize - SampleLayout::PointsCount - 4;
    struct Case { const char *what; int offset; int value; int points; int endMarkers; bool atEnd; };
    // A count of 10 fits the file but not the 44-byte chunk, so the points are read out of the
    // chunks behind it and no end marker is met. With a huge group size the inner marker is still
    // seen, but skipping the rest of the group runs off the file, which leaves one marker and not
    // two.
    const Case cases[] = {
        {"negative count", SampleLayout::PointsCount, -1, 0, 2, false},
        {"huge count", SampleLayout::PointsCount, INT_MAX, 0, 2, false},
        {"count one past the data", SampleLayout::PointsCount, afterCount + 1, 0, 2, false},
        {"count past the chunk", SampleLayout::PointsCount, 10, 10, 0, true},
        {"negative group size", SampleLayout::RootSize, -5, 3, 2, false},
        {"huge group size", SampleLayout::RootSize, INT_MAX, 3, 1, true},
        {"huge label size", SampleLayout::LabelChunk + 10, INT_MAX, 0, 0, true},
        {"very negative points size", SampleLayout::PointsChunk + 11, INT_MIN + 1, 3, 0, true},
    };
    for (const Case &c : cases) {
        QByteArray patched = full;
        qToLittleEndian<qint32>(c.value, patched.data() + c.offset);
        ASSERT_TRUE(writeFile(path("lying.kmh"), patched));
        FileStream file;
        ASSERT_TRUE(file.open(toString(path("lying.kmh"))));
        SampleFile loaded;
        // Keeps the reader's messages about bad sizes out of the test output.
        testing::internal::CaptureStdout();
        SampleFile::readChunks(&file, loaded);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(loaded.points.count(), c.points) << c.what;
        EXPECT_EQ(loaded.endMarkers, c.endMarkers) << c.what;
        EXPECT_EQ(file.atEnd(), c.atEnd) << c.what;
        // The label comes before every patched payload, so it must survive each case.
        EXPECT_TRUE(loaded.label == String("abc")) << c.what;
    }
}

} // namespace
