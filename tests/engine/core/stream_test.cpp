/*
 * Checks what a stream does with values, strings and list counts, above all at the edges: the end
 * of the file, the end of its buffer, and counts or lengths that do not fit. Tests build the raw
 * bytes by hand, put them in a file through openBytes, and compare reads with values worked out
 * separately from the same bytes. Writing is tested the other way round, by closing the stream and
 * reading the file back raw. Running through the tests is one rule: a short read yields zeros and
 * raises the end flag, while a read that ends exactly at the end does not.
 */
#include "Files.h"
#include "SearchPathGuard.h"

#include "engine/core/FileStream.h"
#include "engine/core/List.h"
#include "engine/core/Vector.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

class StreamTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Writes bytes to a file and opens it for reading.
    void openBytes(FileStream &stream, const QByteArray &bytes)
    {
        ASSERT_TRUE(writeFile(path("bytes.bin"), bytes));
        ASSERT_TRUE(stream.open(toString(path("bytes.bin"))));
    }

    QTemporaryDir dir;
};

// Takes ints so that values such as 0x82 can be listed without a narrowing error where char is
// signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

TEST_F(StreamTest, TypedValuesSwapExactlyForTheOtherByteOrder)
{
    // Two 16-bit values, a 32-bit one and a float. The bytes with the top bit set test the sign:
    // 01 82 read in order 0 is 0x8201, which is -32255 as a short and 33281 as an unsigned short.
    const QByteArray raw = bytes({0x01, 0x82, 0x01, 0x82, 0x01, 0x02, 0x03, 0x84, 0x3f, 0x80, 0x00, 0x00});
    struct Case { int order; short s; unsigned short us; int i; float f; };
    const Case cases[] = {
        {0, short(0x8201), 0x8201, int(0x84030201), 0.0f}, // the float is checked big-endian only
        {1, short(0x0182), 0x0182, 0x01020384, 1.0f},
    };
    for (const Case &c : cases) {
        FileStream in;
        openBytes(in, raw);
        in.setByteOrder(c.order);
        EXPECT_EQ(in.readShort(), c.s) << c.order;
        EXPECT_EQ(in.readUShort(), c.us) << c.order;
        EXPECT_EQ(in.readInt(), c.i) << c.order;
        // 0.0f marks the case without a float check. Its last four bytes stay unread here and are
        // left out of the written file, hence raw.left(8) below.
        if (c.f != 0.0f)
            EXPECT_EQ(in.readFloat(), c.f);
        EXPECT_FALSE(in.atEnd());

        FileStream out;
        ASSERT_TRUE(out.open(toString(path("out.bin")), true));
        out.setByteOrder(c.order);
        out.writeShort(c.s);
        out.writeUShort(c.us);
        out.writeInt(c.i);
        if (c.f != 0.0f)
            out.writeFloat(c.f);
        // Closing first puts the buffered bytes into the file that readFile opens.
        out.close();
        EXPECT_EQ(readFile(path("out.bin")), c.f != 0.0f ? raw : raw.left(8)) << c.order;
    }
    EXPECT_EQ(Stream::hostByteOrder(), 0);
}

TEST_F(StreamTest, StringsAreCutTo255BytesAndLoseTrailingNuls)
{
    const std::string longText(300, 'q');
    FileStream out;
    ASSERT_TRUE(out.open(toString(path("strings.bin")), true));
    String(longText.c_str()).write(&out);
    // A string written by hand as a length byte and four characters, two of them NUL, because
    // String itself would not produce the padding.
    out.writeUChar(4);
    out.write("ab\0\0", 4);
    String().write(&out);
    out.close();

    const QByteArray written = readFile(path("strings.bin"));
    // The long string takes a length byte and 255 characters, the padded one 1 + 4, and the empty
    // one just its length byte.
    ASSERT_EQ(written.size(), 1 + 255 + 5 + 1);
    EXPECT_EQ(quint8(written[0]), 255);

    FileStream in;
    ASSERT_TRUE(in.open(toString(path("strings.bin"))));
    String cut("old");
    // A copy made before the read. Reading into cut must give it new contents without changing
    // what the copy sees.
    const String sharer(cut);
    cut.read(&in);
    EXPECT_EQ(cut.length(), 255);
    EXPECT_EQ(std::string(cut.data()), longText.substr(0, 255));
    EXPECT_EQ(std::string(sharer.data()), "old");

    String padded;
    padded.read(&in);
    // Four bytes are consumed but the length becomes 2. The next string would be read from the
    // wrong place if the padding were left in the stream.
    EXPECT_EQ(padded.length(), 2);
    EXPECT_TRUE(padded == String("ab"));

    String empty("x");
    empty.read(&in);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(in.atEnd());
}

TEST_F(StreamTest, CStringsStopAtTheNulAndKeepAtMost255Bytes)
{
    QByteArray raw("hi");
    raw.append('\0');
    raw.append(QByteArray(300, 'x'));
    raw.append('\0');
    raw.append("tail");
    FileStream in;
    openBytes(in, raw);

    // The caller owns the returned array and must free it with delete[].
    std::unique_ptr<char[]> first(in.readCString());
    EXPECT_STREQ(first.get(), "hi");
    std::unique_ptr<char[]> longOne(in.readCString());
    EXPECT_EQ(std::strlen(longOne.get()), 255u);
    // The bytes beyond 255 are dropped but still consumed, up to and including the NUL: 3 for "hi"
    // and 300 + 1 for the long string.
    EXPECT_EQ(in.position(), 3 + 301);
    std::unique_ptr<char[]> tail(in.readCString());
    // No NUL follows "tail", so the file's end closes the string and raises the flag.
    EXPECT_STREQ(tail.get(), "tail");
    EXPECT_TRUE(in.atEnd());

    FileStream out;
    ASSERT_TRUE(out.open(toString(path("c.bin")), true));
    out.writeCString("ok");
    // A null pointer is written as an empty string, a single NUL, so the reader still finds one
    // string for each one written.
    out.writeCString(nullptr);
    out.close();
    EXPECT_EQ(readFile(path("c.bin")), QByteArray("ok\0\0", 4));
}

TEST_F(StreamTest, ReadsPastTheEndGiveZerosAndRaiseTheEndFlag)
{
    FileStream in;
    openBytes(in, bytes({0x11, 0x22}));
    // Two bytes are there and two are missing. The missing ones count as zero, which in order 0
    // are the high ones: 0x00002211.
    EXPECT_EQ(in.readInt(), 0x2211);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(in.readInt(), 0);
    EXPECT_EQ(in.position(), 2);

    // A stream that was never opened behaves like an empty file. Even readCString returns an
    // allocated empty string, so callers need no null check.
    FileStream closed;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.readFloat(), 0.0f);
    EXPECT_TRUE(closed.atEnd());
    std::unique_ptr<char[]> text(closed.readCString());
    EXPECT_STREQ(text.get(), "");

    // Reopening starts over with a clear flag.
    ASSERT_TRUE(in.open(toString(path("bytes.bin"))));
    EXPECT_FALSE(in.atEnd());
    EXPECT_EQ(in.readUShort(), 0x2211);
    EXPECT_FALSE(in.atEnd());
}

TEST_F(StreamTest, SkipsNothingForZeroOrNegativeAndStopsAtTheEnd)
{
    FileStream in;
    openBytes(in, QByteArray(5000, 'a'));
    in.skip(0);
    in.skip(-7);
    EXPECT_EQ(in.position(), 0);
    in.skip(4500);
    EXPECT_EQ(in.position(), 4500);
    // 4500 + INT_MAX does not fit an int, so the step has to be limited to the 500 bytes left
    // before it is added.
    in.skip(INT_MAX);
    EXPECT_EQ(in.position(), 5000);
    EXPECT_TRUE(in.atEnd());
}

// Bytes that differ from their neighbours, so that a read from the wrong place shows.
QByteArray pattern(int size)
{
    // Values run from 1 to 251 and repeat after 251 bytes. Zero does not occur, so bytes filled in
    // for missing data cannot pass for file contents.
    QByteArray raw(size, 0);
    for (int i = 0; i < size; ++i)
        raw[i] = char(i * 7 % 251 + 1);
    return raw;
}

TEST_F(StreamTest, BufferedReadsAcrossBlockBoundariesReturnTheFile)
{
    const int block = FileStream::BufferSize;
    const int size = 2 * block + 1000;
    const QByteArray raw = pattern(size);
    FileStream in;
    openBytes(in, raw);
    EXPECT_EQ(in.size(), size);
    QByteArray back;
    int taken = 0;
    // The pieces add up to 2 * block + 1000. The first three stop 6 bytes short of the first
    // block's end, so the read of block + 1 takes those 6 and goes on into the next block, and the
    // 990 crosses the second boundary.
    for (int piece : {1, 3, block - 10, block + 1, 1, 990, 14}) {
        QByteArray part(piece, 0);
        in.read(part.data(), piece);
        back.append(part);
        taken += piece;
        EXPECT_EQ(in.position(), taken);
        EXPECT_EQ(in.remaining(), size - taken);
    }
    EXPECT_EQ(back, raw);
    EXPECT_FALSE(in.atEnd());
}

// The value of bytes [at, at + width) of raw in the given byte order.
unsigned expectedValue(const QByteArray &raw, int at, int width, int order)
{
    // Builds the value most significant byte first, which in order 0 is the last one. Bytes 01 02
    // 03 84 give 0x84030201 in order 0 and 0x01020384 in order 1. The quint8 cast keeps bytes
    // above 127 from being sign-extended.
    unsigned value = 0;
    for (int i = 0; i < width; ++i) {
        const int from = order == 0 ? at + width - 1 - i : at + i;
        value = value << 8 | quint8(raw[from]);
    }
    return value;
}

TEST_F(StreamTest, TypedReadsThatStraddleTheBufferEndReadTheFile)
{
    // Leading bytes put values across every refill: a 4-byte value starting 1, 2 or 3
    // bytes before the buffer's end, a 2-byte one starting 1 byte before it.
    struct Case { int lead; int width; int order; };
    const Case cases[] = {{1, 4, 0}, {2, 4, 1}, {3, 4, 0}, {1, 2, 1}, {1, 4, 1}};
    const int size = 2 * FileStream::BufferSize + 64;
    const QByteArray raw = pattern(size);
    for (const Case &c : cases) {
        FileStream in;
        openBytes(in, raw);
        in.setByteOrder(c.order);
        for (int i = 0; i < c.lead; ++i)
            EXPECT_EQ(in.readUChar(), quint8(raw[i]));
        int mismatches = 0;
        // Stops before a value that would run past the file, so the end flag must still be clear
        // afterwards.
        for (int at = c.lead; at + c.width <= size; at += c.width) {
            const unsigned read = c.width == 4 ? unsigned(in.readInt()) : unsigned(in.readUShort());
            // Counts each mismatch but reports the first, since one slip at a refill would shift
            // everything after it and flood the output.
            if (read != expectedValue(raw, at, c.width, c.order) && ++mismatches == 1)
                ADD_FAILURE() << "lead " << c.lead << " width " << c.width << " order " << c.order << " at " << at;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_FALSE(in.atEnd());
    }
}

TEST_F(StreamTest, AValueCutByTheFileEndAfterARefillKeepsItsBytesAndZeros)
{
    // The last value starts in the second fill and has only two of its bytes there.
    const int size = FileStream::BufferSize + 6;
    const QByteArray raw = pattern(size);
    for (int order : {0, 1}) {
        FileStream in;
        openBytes(in, raw);
        in.setByteOrder(order);
        // Lands exactly BufferSize bytes in, with 6 left: one whole int, then two bytes of the
        // next.
        in.skip(size - 6);
        const unsigned whole = unsigned(in.readInt());
        EXPECT_EQ(whole, expectedValue(raw, size - 6, 4, order));
        EXPECT_FALSE(in.atEnd());
        // The expected value is the last two bytes followed by two zeros. The zeros are the high
        // bytes in order 0 and the low bytes in order 1.
        QByteArray cut = raw.right(2);
        cut.append(2, '\0');
        EXPECT_EQ(unsigned(in.readInt()), expectedValue(cut, 0, 4, order)) << order;
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(in.position(), size);
        EXPECT_EQ(in.readFloat(), 0.0f);
        EXPECT_EQ(in.readChar(), 0);
    }
}

TEST_F(StreamTest, ListCountsAreTakenOnlyWhenTheDataCanHoldThem)
{
    // Count, then one vector: 4 + 12 bytes, so 12 bytes remain after the count.
    struct Case { int count; int expected; };
    // 13 is one more than the 12 bytes left. INT_MAX and INT_MIN have to be turned down before a
    // size is computed from them, as count * 12 would overflow.
    const Case cases[] = {{0, 0}, {1, 1}, {-1, 0}, {13, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
    for (const Case &c : cases) {
        QByteArray raw(reinterpret_cast<const char *>(&c.count), 4);
        // The floats 1, 2 and 3, least significant byte first.
        raw.append(bytes({0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40}));
        FileStream in;
        openBytes(in, raw);
        List<Vector> list;
        list.append(Vector(9, 9, 9));
        // Shares the old contents, so a read that wrote into the storage in place would change the
        // 9s checked below.
        const List<Vector> sharer = list;
        list.read(&in);
        EXPECT_EQ(list.count(), c.expected) << c.count;
        if (c.expected == 0) {
            // A refused count leaves the list truly empty: the old element is gone and no storage
            // is kept.
            EXPECT_EQ(list.data(), nullptr) << c.count;
            EXPECT_EQ(list.capacity(), 0) << c.count;
        } else {
            EXPECT_EQ(list[0].x, 1.0f);
            EXPECT_EQ(list[0].z, 3.0f);
        }
        EXPECT_EQ(sharer.count(), 1);
        EXPECT_EQ(sharer[0].x, 9.0f);
    }
}

} // namespace
