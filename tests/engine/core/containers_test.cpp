/*
 * Fixes the behaviour of the engine's strings and arrays, which share a counted buffer until one
 * holder changes it, and of the name, pool and singleton helpers. Sharing is observed through
 * data() and refCount(), so an extra or a lost reference fails a test even when the contents are
 * right. The capacities expected here pin the growth policy, and a change to that policy has to
 * change these numbers too.
 */
#include "engine/core/Array.h"
#include "engine/core/ObjectName.h"
#include "engine/core/Pool.h"
#include "engine/core/Singleton.h"
#include "engine/core/String.h"
#include "engine/core/Vertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Uses the stored length and not the terminator, so a wrong length shows up in the comparison. A
// string without a buffer gives an empty text.
std::string text(const String &s)
{
    return s.data() ? std::string(s.data(), s.length()) : std::string();
}

TEST(String, CopyThenAssignKeepsTheOriginalAndDropsOneShare)
{
    String first("hello");
    String copy(first);
    EXPECT_EQ(first.refCount(), 2);
    EXPECT_EQ(first.data(), copy.data());

    // Gives up this holder's share, so the count of the first string falls from 2 to 1.
    copy = String("other");
    EXPECT_EQ(first.refCount(), 1);
    EXPECT_EQ(text(first), "hello");
    EXPECT_EQ(text(copy), "other");

    copy = first;
    String &same = copy;
    // Assigning a string to itself must not release the buffer or count it twice: the two holders
    // remain two.
    copy = same;
    EXPECT_EQ(first.refCount(), 2);
    EXPECT_EQ(text(copy), "hello");
}

TEST(String, EmptyFormsAreEqual)
{
    const String never;
    const String blank("");
    const String nullText(static_cast<const char *>(nullptr));
    EXPECT_TRUE(never.isEmpty());
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_TRUE(nullText.isEmpty());
    EXPECT_TRUE(never == blank);
    EXPECT_TRUE(blank == never);
    // A default string has no buffer while one made from "" has a terminated one; they must still
    // compare equal.
    EXPECT_EQ(never.data(), nullptr);
    EXPECT_EQ(std::strcmp(blank.data(), ""), 0);
    EXPECT_FALSE(String("a") == String("ab"));
    EXPECT_FALSE(String("ab") == String("ac"));
}

TEST(String, IndexOf)
{
    struct Case { const char *haystack; const char *needle; int expected; };
    // In "aab" the match of "ab" fails at 0 after one character and must start again at 1. A
    // needle longer than the text gives -1.
    const Case cases[] = {
        {"abc", "c", 2}, {"abc", "abc", 0}, {"ab", "abc", -1}, {"abcabc", "ca", 2},
        {"aab", "ab", 1}, {"abc", "x", -1}, {"", "a", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(String(c.haystack).indexOf(String(c.needle)), c.expected) << c.haystack << " / " << c.needle;
}

TEST(String, MidClampsBothEnds)
{
    struct Case { int start; int end; const char *expected; };
    // The end is exclusive and both ends are clamped to the text: (-5, 2) becomes 0 to 2, "ab",
    // and (3, 99) becomes 3 to 5, "de". An end before the start gives an empty string.
    const Case cases[] = {{-5, 2, "ab"}, {3, 99, "de"}, {4, 2, ""}, {0, 5, "abcde"}, {2, 2, ""}, {-3, -1, ""}};
    const String s("abcde");
    for (const Case &c : cases) {
        const String part = s.mid(c.start, c.end);
        EXPECT_EQ(text(part), c.expected) << c.start << ", " << c.end;
        EXPECT_EQ(part.length(), int(std::strlen(c.expected)));
    }
}

TEST(String, AppendLeavesSharersAloneAndWorksOnItself)
{
    String a("dir");
    const String shared(a);
    a.append("/file");
    EXPECT_EQ(text(a), "dir/file");
    EXPECT_EQ(text(shared), "dir");
    // The append moved a to a buffer of its own, which leaves the old one with a single holder.
    EXPECT_EQ(shared.refCount(), 1);
    EXPECT_EQ(a.data()[a.length()], 0);

    // The source is the very buffer being extended, so its eight characters must still be readable
    // while the sixteen are put together.
    a.append(a);
    EXPECT_EQ(text(a), "dir/filedir/file");
    EXPECT_EQ(text(String("x") + String("y") + String()), "xy");
}

TEST(Array, GrowsByDoublingAndCopiesDetachOnWrite)
{
    Array<int> a;
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(a.append(i), i);
    EXPECT_EQ(a.count(), 25);
    // The capacity goes 10, 20, 40, and 25 elements need the third step.
    EXPECT_EQ(a.capacity(), 40);

    Array<int> b(a);
    EXPECT_EQ(b.data(), a.data());
    EXPECT_EQ(a.refCount(), 2);
    b.append(100);
    // Writing to the shared copy detaches it with ten places more than its 25 elements.
    EXPECT_EQ(b.capacity(), 35);
    EXPECT_EQ(b.count(), 26);
    EXPECT_EQ(a.count(), 25);
    EXPECT_EQ(a.refCount(), 1);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(a[i], i);
        EXPECT_EQ(b[i], i);
    }
    for (int i = 0; i < 10; ++i)
        b.append(i);
    // 26 + 10 elements exceed 35 places, so the buffer doubles once.
    EXPECT_EQ(b.capacity(), 70);

    // A long run of appends never leaves more than half the buffer unused.
    Array<int> many;
    for (int i = 0; i < 100000; ++i)
        many.append(i);
    EXPECT_EQ(many.count(), 100000);
    // Doubling from 10 reaches 81920, which is too small, and then 163840.
    EXPECT_LT(many.capacity(), 200000);
    EXPECT_EQ(many[99999], 99999);
}

TEST(Array, RemoveIfKeepsTheOrderAndLeavesSharersAlone)
{
    Array<int> a;
    for (int v : {5, 2, 8, 3, 6, 1})
        a.append(v);
    const Array<int> shared = a;
    // Returns how many were removed, here 2, 8 and 6.
    EXPECT_EQ(a.removeIf([](int v) { return v % 2 == 0; }), 3);
    ASSERT_EQ(a.count(), 3);
    EXPECT_EQ(a[0], 5);
    EXPECT_EQ(a[1], 3);
    EXPECT_EQ(a[2], 1);
    EXPECT_EQ(shared.count(), 6);
    EXPECT_EQ(shared[1], 2);
    EXPECT_EQ(a.removeIf([](int) { return false; }), 0);
    EXPECT_EQ(a.removeIf([](int) { return true; }), 3);
    EXPECT_EQ(a.count(), 0);
}

TEST(Array, ClearOfASharedArrayEmptiesOnlyThisHolder)
{
    Array<String> a;
    a.append("one");
    a.append("two");
    Array<String> b = a;
    b.clear();
    EXPECT_EQ(b.count(), 0);
    // The cleared holder gets an empty buffer as large as the one it left, so the append below
    // cannot write over the first element of a.
    EXPECT_EQ(b.capacity(), a.capacity());
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(text(a[1]), "two");
    b.append("three");
    EXPECT_EQ(text(a[0]), "one");
}

TEST(Array, ResetAndRemoveAll)
{
    Array<int> a;
    for (int v : {1, 2, 1, 3, 1})
        a.append(v);
    const Array<int> keep = a;
    // Returns whether anything was removed, not how many.
    EXPECT_TRUE(a.removeAll(1));
    ASSERT_EQ(a.count(), 2);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], 3);
    EXPECT_FALSE(a.removeAll(7));
    EXPECT_EQ(keep.count(), 5);
    EXPECT_EQ(keep[2], 1);

    Array<String> s;
    s.append("x");
    const Array<String> other = s;
    // Drops the share and takes a new buffer of exactly four places; with 0 there is no buffer at
    // all.
    s.reset(4);
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(s.capacity(), 4);
    EXPECT_EQ(s.refCount(), 1);
    EXPECT_EQ(text(other[0]), "x");
    s.reset(0);
    EXPECT_EQ(s.data(), nullptr);
}

TEST(Array, ElementsOfTheArrayItselfCanBeAppendedAndRemoved)
{
    Array<String> a;
    for (int i = 0; i < 10; ++i)
        a.append(i % 2 ? "odd" : "even");
    // The array has to be full here, so that the next append moves the buffer while its argument
    // still refers to an element in the old one.
    ASSERT_EQ(a.count(), a.capacity());
    a.append(a[9]);
    EXPECT_EQ(text(a[10]), "odd");

    Array<int> b;
    for (int v : {1, 2, 1, 3})
        b.append(v);
    // The argument is the first element, which is removed and overwritten by 2. Its value must be
    // kept aside, or the later 1 would be compared with 2 and stay.
    EXPECT_TRUE(b.removeAll(b[0]));
    ASSERT_EQ(b.count(), 2);
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[1], 3);
}

TEST(Array, VertexAssignmentIsADeepCopyOfExactlyCountPlaces)
{
    Array<Vertex> font;
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.x = float(i);
        font.append(v);
    }
    Array<Vertex> kept;
    kept = font;
    // Assigned vertices do not share: the target has its own buffer with exactly as many places as
    // elements, so a change to font cannot reach it.
    EXPECT_NE(kept.data(), font.data());
    EXPECT_EQ(kept.capacity(), 4);
    EXPECT_EQ(kept.refCount(), 1);
    font[0].x = 42.0f;
    EXPECT_EQ(kept[0].x, 0.0f);
    EXPECT_EQ(kept[3].x, 3.0f);
    Array<Vertex> &same = kept;
    kept = same;
    EXPECT_EQ(kept[3].x, 3.0f);
}

// Copies of one value are made and dropped on several threads at once, as an
// image is shared between the GUI and the loading thread.
TEST(Referenced, UseCounterSurvivesConcurrentCopies)
{
    String shared("shared");
    Array<int> numbers;
    numbers.append(7);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                String s(shared);
                Array<int> n;
                n = numbers;
                ASSERT_EQ(n[0], 7);
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    // All 80000 copies are gone after the joins. An update of the counter lost between threads
    // would leave another number than 1 or free the buffer early.
    EXPECT_EQ(shared.refCount(), 1);
    EXPECT_EQ(numbers.refCount(), 1);
}

TEST(ObjectName, SharesAndReplacesItsName)
{
    ObjectName a(String("node"));
    ObjectName b(a);
    EXPECT_EQ(a.name().data(), b.name().data());
    // Renaming one object must not touch the name buffer it shares with the other.
    b.setName("other");
    EXPECT_EQ(text(a.name()), "node");
    EXPECT_EQ(text(b.name()), "other");
}

// Counts destructions in a variable outside the object, which can still be read after the object
// is gone.
struct Counted
{
    explicit Counted(int *deaths) : deaths(deaths) {}
    ~Counted() { ++*deaths; }
    int *deaths;
};

TEST(Pool, KeepsTheFirstObjectOfANameAndDeletesWhatItOwns)
{
    int deaths = 0;
    Counted *first = new Counted(&deaths);
    Counted *second = new Counted(&deaths);
    {
        Pool<Counted> pool;
        EXPECT_EQ(pool.get("font"), nullptr);
        EXPECT_TRUE(pool.add("font", first));
        // A refused object stays with the caller, so the pool deletes only the first and the test
        // deletes the second itself.
        EXPECT_FALSE(pool.add("font", second));
        EXPECT_EQ(pool.get("font"), first);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
    delete second;
}

struct Registry : Singleton<Registry>
{
};

TEST(Singleton, OnlyTheRegisteredInstanceClearsThePointer)
{
    EXPECT_EQ(Registry::registered(), nullptr);
    auto *first = new Registry;
    EXPECT_EQ(Registry::registered(), first);
    auto *second = new Registry;
    // A second instance does not take over the registration, and deleting it must not clear the
    // pointer to the first.
    EXPECT_EQ(Registry::registered(), first);
    delete second;
    EXPECT_EQ(Registry::registered(), first);
    delete first;
    EXPECT_EQ(Registry::registered(), nullptr);
    // Once the registered instance is gone, the next one made can register, on the stack as well.
    Registry third;
    EXPECT_EQ(Registry::registered(), &third);
}

} // namespace
