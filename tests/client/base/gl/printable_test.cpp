/*
 * Asks KeyboardMapper the same questions as the test without a window, but with the default font
 * built from real image data on a live GL device. The font is made in the window's initialise
 * callback, and the questions follow once open() has returned.
 */
#include "GLTestWindow.h"

#include "client/base/KeyboardMapper.h"

#include "engine/core/FileStream.h"
#include "engine/image/Image.h"
#include "engine/image/ImagePool.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/Glyph.h"

#include <gtest/gtest.h>

TEST(KeyboardMapperOnGL, WithTheWindowsDefaultFontTextStartingWithNulOrAboveAsciiIsUnprintable)
{
    // Both search paths are added before the window opens, since the callback run by open()
    // already loads the font.
    addShaderSearchPath();
    FileStream::addSearchPath(FUSELING_DATA_DIR);
    GLTestWindow window(1920, 1080);
    BitmapFont *made = nullptr;
    bool added = false;
    // Starting with an error value makes the check below fail if the callback does not run.
    GLenum error = GL_INVALID_OPERATION;
    // The window's "default" font, made once its GL device is up.
    window.setOnInitialize([&] {
        made = new BitmapFont("fonts/font", glyphTable, 2.1f, 3.0f, 32.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.05f,
                              -0.025f);
        added = FontPool::instance()->add("default", made);
        error = glGetError();
    });
    ASSERT_TRUE(window.open());
    ASSERT_TRUE(added);
    EXPECT_EQ(error, GLenum(GL_NO_ERROR));
    // The pool hands back the very object it was given, not a copy.
    ASSERT_EQ(FontPool::instance()->get("default"), made);
    // The generated atlas, not an empty stand-in.
    EXPECT_GT(ImagePool::instance()->getImage("fonts/font")->width(), 0);

    struct Case { QString text; bool unprintable; };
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
