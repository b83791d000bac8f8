/*
 * Checks the mapping between Qt key codes and their names in both directions, and the texts
 * KeyboardMapper reports as unknown or unprintable. Hand-picked tables cover the edges, and a walk
 * through Qt's own Key enumeration covers the rest. Codes outside the two ranges of inKeyRanges
 * have no name, even where Qt has one.
 */
#include "QStringPrinter.h"

#include "client/base/KeyboardMapper.h"

#include <QMetaEnum>
#include <QSet>

#include <gtest/gtest.h>

namespace {
// Where Qt's key codes for printable characters and for the named special keys lie.
bool inKeyRanges(int key)
{
    // The first range leaves out 0x7f, while the second includes its last code, 0x01000060.
    return (key >= 0 && key < 0x7f) || (key >= 0x01000000 && key <= 0x01000060);
}
}

TEST(KeyboardMapper, NamesOfSingleKeys)
{
    struct Case { int key; const char *name; };
    // Qt's letter codes are those of the capitals, so 0x61 and 0x7a have no name. An empty name in
    // a row also stands for "not mappable".
    const Case cases[] = {
        {0x20, "Space"}, {0x41, "A"}, {0x5a, "Z"}, {0x30, "0"}, {0x22, "QuoteDbl"},
        {0x60, "QuoteLeft"}, {0x7e, "AsciiTilde"}, {0x01000000, "Escape"}, {0x0100003b, "F12"},
        {0x01000052, "F35"}, {0x01000053, "Super_L"}, {0x01000060, "Direction_R"},
        {0x61, ""}, {0x7a, ""}, {0x7f, ""}, {0xc4, ""}, {0x01000061, ""}, {0x01001103, ""},
        {0x01ffffff, ""}, {0, ""}, {-1, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KeyboardMapper::instance()->keyName(c.key), c.name) << std::hex << c.key;
        EXPECT_EQ(KeyboardMapper::instance()->isMappable(c.key), *c.name != 0) << std::hex << c.key;
    }
}

TEST(KeyboardMapper, KeysFromNames)
{
    struct Case { const char *name; int key; bool ok; };
    // Names are case-sensitive and come without the "Key_" prefix. A name that is not known gives
    // 0x01ffffff, the value of Qt::Key_unknown.
    const Case cases[] = {
        {"F35", 0x01000052, true}, {"Space", 0x20, true}, {"A", 0x41, true}, {"9", 0x39, true},
        {"Direction_L", 0x01000059, true}, {"BraceLeft", 0x7b, true},
        {"a", 0x01ffffff, false}, {"space", 0x01ffffff, false}, {"", 0x01ffffff, false},
        {"Key_A", 0x01ffffff, false}, {"F36", 0x01ffffff, false},
    };
    for (const Case &c : cases) {
        // Starting from the opposite value proves that the call writes ok on success and on
        // failure alike.
        bool ok = !c.ok;
        EXPECT_EQ(KeyboardMapper::instance()->keyFromName(c.name, &ok), c.key) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
        // The flag may be left out; the returned key is the same.
        EXPECT_EQ(KeyboardMapper::instance()->keyFromName(c.name), c.key) << c.name;
    }
}

TEST(KeyboardMapper, KnowsExactlyQtsEnumeratorsOfTheKeyRanges)
{
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    QSet<int> named;
    for (int i = 0; i < keys.keyCount(); ++i) {
        const int key = keys.value(i);
        // Drops the four characters of "Key_", which the mapper's names do not carry.
        const QString name = QString::fromLatin1(keys.key(i)).mid(4);
        // An alias (Key_Any for Key_Space) follows the key's own name.
        if (named.contains(key))
            continue;
        if (!inKeyRanges(key)) {
            EXPECT_FALSE(KeyboardMapper::instance()->isMappable(key)) << qPrintable(name);
            continue;
        }
        named.insert(key);
        EXPECT_TRUE(KeyboardMapper::instance()->isMappable(key)) << qPrintable(name);
        EXPECT_EQ(KeyboardMapper::instance()->keyName(key), name);
        bool ok = false;
        EXPECT_EQ(KeyboardMapper::instance()->keyFromName(name, &ok), key) << qPrintable(name);
        EXPECT_TRUE(ok) << qPrintable(name);
    }
    EXPECT_EQ(named.size(), 139);

    // The loop above shows that Qt's names are all known. Counting the mappable codes shows the
    // reverse: an extra name in the mapper would raise this count above 139.
    int mappable = 0;
    for (int key = 0; key < 0x7f; ++key)
        mappable += KeyboardMapper::instance()->isMappable(key);
    for (int key = 0x01000000; key <= 0x01000060; ++key)
        mappable += KeyboardMapper::instance()->isMappable(key);
    EXPECT_EQ(mappable, 139);
}

TEST(KeyboardMapper, OnlyAQuestionMarkIsTheUnknownKeyName)
{
    struct Case { QString text; bool unknown; };
    // Only the exact text "?" counts. Longer texts with a question mark in them do not.
    const Case cases[] = {{"?", true}, {"", false}, {"??", false}, {"a", false}, {"Question", false}};
    for (const Case &c : cases)
        EXPECT_EQ(KeyboardMapper::instance()->isUnknownKeyName(c.text), c.unknown) << qPrintable(c.text);
}

TEST(KeyboardMapper, WithoutADefaultFontEveryTextButTheUnknownNameIsUnprintable)
{
    struct Case { QString text; bool unprintable; };
    // The font pool lasts as long as the process, so these answers hold only while nothing has
    // added a "default" font to it. With one, "a" and "\r" become printable; "?" and the empty
    // text pass either way.
    const Case cases[] = {
        {"", false}, {"?", false}, {"a", true}, {"\r", true}, {QString(QChar(0)), true},
        {QString::fromUtf8("\xc3\xa9"), true}, {"?a", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyboardMapper::instance()->isUnprintableText(c.text), c.unprintable)
            << qPrintable(c.text);
}
