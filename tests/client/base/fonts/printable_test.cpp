/*
 * Puts a font named "default" into the process-wide FontPool, with no window opened, and then asks
 * KeyboardMapper about a table of texts. In these cases the first character alone decides the
 * answer.
 */
#include "RecordingDevice.h"

#include "client/base/KeyboardMapper.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/Glyph.h"

#include <gtest/gtest.h>

TEST(KeyboardMapper, WithTheDefaultFontTextStartingWithNulOrAboveAsciiIsUnprintable)
{
    // The pool keeps its fonts to the end of the process, so the device stays too.
    static RecordingDevice device;
    // The window's "default" font.
    ASSERT_TRUE(FontPool::instance()->add(
        "default", new BitmapFont(FONT_ATLAS_STEM, glyphTable, 2.1f, 3.0f, 32.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.1f, 0.05f, -0.025f)));

    struct Case { QString text; bool unprintable; };
    // 0x7f still passes and 0x80 is the first code that fails. "a" followed by an accented letter
    // passes, while NUL followed by "a" fails.
    const Case cases[] = {
        {"", false}, {"?", false}, {"a", false}, {"\r", false}, {QString(QChar(0x7f)), false},
        {"a\xc3\xa9", false}, {QString(QChar(0)), true}, {QString(QChar(0)) + "a", true},
        {QString::fromUtf8("\xc3\xa9"), true}, {QString(QChar(0x80)), true},
        {QString::fromUtf8("\xe2\x82\xac"), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyboardMapper::instance()->isUnprintableText(c.text), c.unprintable)
            << c.text.toStdString();
}
