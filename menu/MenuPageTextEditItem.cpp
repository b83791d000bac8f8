/*
 * Edits a string through a cursor index and draws the part of it around that cursor with a bitmap
 * font. Keys and pasted text both go through keyPressed(), which keeps the cursor between 0 and
 * the text's length. Activation starts two timers: one fires periodically and restarts the other,
 * whose elapsed time sets the caret's fade. Drawing lays the text out first, because the caret
 * takes its rectangle from that layout.
 */
#include "menu/MenuPageTextEditItem.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/PSDLayer.h"

#include <GL/gl.h>

#include <algorithm>

MenuPageTextEditItem::MenuPageTextEditItem()
    : m_font(nullptr)
    , m_xOffset(0)
    , m_yOffset(0)
    , m_fieldWidth(255)
    , m_maxLength(-1)
    , m_scale(0.0f)
    , m_editing(false)
    , m_alpha(255)
    , m_cursor(0)
{
    setInteractive(true);
}

void MenuPageTextEditItem::initialize()
{
    // The font is looked up here only, so the name must be set beforehand; a later setFontName()
    // does not change the font in use.
    m_font = FontPool::instance()->get(m_fontName.toLocal8Bit().constData());
    m_caretTimer.setInterval(500.0f);
    // The unique connection keeps a repeated initialize() from connecting the slot twice.
    connect(&m_caretTimer, &FrameTimer::timeout, this, &MenuPageTextEditItem::updateCursorHighlight,
            Qt::UniqueConnection);
}

bool MenuPageTextEditItem::emitsActionOnClick()
{
    return false;
}

void MenuPageTextEditItem::activated()
{
    m_caretTimer.start();
    m_pulseTimer.start();
    m_editing = true;
    MenuPageItem::activated();
}

void MenuPageTextEditItem::deactivated()
{
    m_caretTimer.stop();
    m_editing = false;
}

void MenuPageTextEditItem::updateCursorHighlight()
{
    // Restarting the pulse brings the caret back to full strength, from which it fades until the
    // next timeout.
    m_pulseTimer.start();
}

void MenuPageTextEditItem::setText(QString text)
{
    m_text = text;
    // New text puts the cursor behind its last character, so typing continues by appending.
    m_cursor = int(m_text.length());
}

void MenuPageTextEditItem::backspace()
{
    // At the end the last character goes: "abc" with cursor 3 becomes "ab" with cursor 2. Inside
    // the text the character before the cursor goes: cursor 1 gives "bc" and cursor 0. Empty text
    // stays empty, with the cursor held at 0.
    if (m_cursor >= m_text.length()) {
        m_text.chop(1);
        m_cursor = std::max(m_cursor - 1, 0);
    } else if (m_cursor > 0) {
        m_text.remove(m_cursor - 1, 1);
        --m_cursor;
    }
}

void MenuPageTextEditItem::type(const QString &text)
{
    // Typing "x" into "abc" at cursor 1 gives "axc" and cursor 2. Replacing is not subject to the
    // maximum length; only appending is. When an append is refused, the clamp below leaves the
    // cursor at the end.
    if (m_cursor < m_text.length())
        m_text.replace(m_cursor, 1, text);
    else if (m_text.length() < m_maxLength)
        m_text.append(text);
    m_cursor = std::min(m_cursor + 1, int(m_text.length()));
}

void MenuPageTextEditItem::keyPressed(int key, QString text)
{
    const int length = int(m_text.length());
    switch (key) {
    case Qt::Key_Backspace:
        backspace();
        break;
    case Qt::Key_Delete:
        if (m_cursor < length)
            m_text.remove(m_cursor, 1);
        break;
    case Qt::Key_Left:
        m_cursor = std::max(m_cursor - 1, 0);
        break;
    case Qt::Key_Right:
        m_cursor = std::min(m_cursor + 1, length);
        break;
    case Qt::Key_Home:
        m_cursor = 0;
        break;
    case Qt::Key_End:
        m_cursor = length;
        break;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    // These keys are caught here so that the text they carry, such as a carriage return, is not
    // typed into the field.
    case Qt::Key_Enter:
        break;
    default:
        if (!text.isEmpty())
            type(text);
        break;
    }
}

void MenuPageTextEditItem::paste(QString text)
{
    // Key_unknown reaches the default branch, so each pasted character overwrites or appends and
    // obeys the length limit just as a typed one does.
    for (const QChar c : text)
        keyPressed(Qt::Key_unknown, QString(c));
}

QString MenuPageTextEditItem::shownText() const
{
    // The field width counts characters, not pixels. With a width of 10 and the cursor at 14,
    // characters 4 to 13 are shown; up to cursor 10 the text is shown from its start.
    const int start = std::max(0, m_cursor - m_fieldWidth);
    return m_text.mid(start, std::max(m_fieldWidth, 0));
}

void MenuPageTextEditItem::applyColor(float alpha)
{
    const QColor color = m_color.isValid() ? m_color : QColor(Qt::white);
    glColor4f(color.redF(), color.greenF(), color.blueF(), alpha);
}

void MenuPageTextEditItem::render()
{
    if (!m_visible || !m_font || !m_activeLayer)
        return;
    applyColor(float(m_alpha) / 255.0f);
    const QByteArray shown = shownText().toLocal8Bit();
    m_font->layout(m_scale, shown.constData(), float(m_activeLayer->getLeft() + m_xOffset),
                   float(m_activeLayer->getBottom() + m_yOffset), -1.0f, -1.0f);
    m_font->render();
    if (m_editing)
        renderCaret();
    // The colour is OpenGL state that outlasts this call, so white is restored to keep the text's
    // tint off whatever is drawn next.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

int MenuPageTextEditItem::caretAlpha() const
{
    // The fade runs from 128 at the start through 80 at 250 to 32 at 500, when the timer restarts
    // it. If the restart comes late, the lower bound keeps the alpha from going negative.
    const float f = std::max(0.0f, 1.0f - m_pulseTimer.elapsed() / 500.0f * 0.75f);
    return int(f * 128.0f);
}

void MenuPageTextEditItem::renderCaret()
{
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    // The cell under the cursor in the text just laid out, which starts at the shown part.
    const int index = m_cursor - std::max(0, m_cursor - m_fieldWidth);
    // This reads the layout that render() has just made, so it must not be called before layout().
    m_font->characterRect(m_scale, index, &left, &right, &bottom, &top);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    // The quad is untextured, and this blend multiplies what lies beneath by the caret's colour
    // and adds that colour scaled by its alpha. A white caret therefore brightens the character
    // without hiding it. The usual blending and texturing are set again afterwards for later
    // drawing.
    glBlendFunc(GL_SRC_ALPHA, GL_SRC_COLOR);
    applyColor(float(caretAlpha()) / 255.0f);
    glBegin(GL_QUADS);
    glVertex2f(left, top);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glEnd();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
}

void MenuPageTextEditItem::setScale(float scale)
{
    m_scale = scale;
}

void MenuPageTextEditItem::setColor(QColor color)
{
    m_color = color;
}

void MenuPageTextEditItem::setOutlineColor(QColor outlineColor)
{
    m_outlineColor = outlineColor;
}

void MenuPageTextEditItem::setAlpha(int alpha)
{
    m_alpha = alpha;
}

void MenuPageTextEditItem::setFontName(QString fontName)
{
    m_fontName = fontName;
}

void MenuPageTextEditItem::setRegExp(QRegularExpression regexp)
{
    m_regExp = regexp;
}

void MenuPageTextEditItem::setFontXOffset(int xOffset)
{
    m_xOffset = xOffset;
}

void MenuPageTextEditItem::setFontYOffset(int yOffset)
{
    m_yOffset = yOffset;
}

void MenuPageTextEditItem::setFieldWidth(int fieldWidth)
{
    m_fieldWidth = fieldWidth;
}
