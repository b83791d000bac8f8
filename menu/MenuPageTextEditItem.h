#pragma once

#include "engine/render/FrameTimer.h"
#include "menu/MenuPageItem.h"

#include <QColor>
#include <QRegularExpression>

class BitmapFont;

// A one-line input field in overwrite mode: typing replaces the character
// under the cursor and appends only at the end, up to the maximum length.
// While it is the page's focused item a pulsing block caret marks the cursor.
class MenuPageTextEditItem : public MenuPageItem
{
    Q_OBJECT

public:
    MenuPageTextEditItem();

    void initialize() override;
    void render() override;
    bool emitsActionOnClick() override;

    QString getText() const { return m_text; }
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    int getMaxLength() const { return m_maxLength; }
    int cursor() const { return m_cursor; }
    bool isEditing() const { return m_editing; }
    QString fontName() const { return m_fontName; }
    BitmapFont *font() const { return m_font; }
    int fontXOffset() const { return m_xOffset; }
    int fontYOffset() const { return m_yOffset; }
    int fieldWidth() const { return m_fieldWidth; }
    float scale() const { return m_scale; }
    QColor color() const { return m_color; }
    QColor outlineColor() const { return m_outlineColor; }
    int alpha() const { return m_alpha; }
    QRegularExpression regExp() const { return m_regExp; }
    // The part of the text that fits the field, ending at the cursor.
    QString shownText() const;
    // The caret's alpha, 0 to 128, as it would be drawn now.
    int caretAlpha() const;

public slots:
    void setText(QString text);
    void setScale(float scale);
    void setColor(QColor color);
    void setOutlineColor(QColor outlineColor);
    void setAlpha(int alpha);
    void setFontName(QString fontName);
    void setRegExp(QRegularExpression regexp);
    void setFontXOffset(int xOffset);
    void setFontYOffset(int yOffset);
    void setFieldWidth(int fieldWidth);
    void keyPressed(int key, QString text) override;
    void activated() override;
    void deactivated() override;
    void paste(QString text) override;
    void updateCursorHighlight();

protected:
    void applyColor(float alpha);
    void renderCaret();
    void backspace();
    void type(const QString &text);

    QString m_fontName;
    FrameTimer m_caretTimer;
    FrameTimer m_pulseTimer;
    BitmapFont *m_font;
    QString m_text;
    QRegularExpression m_regExp;
    int m_xOffset;
    int m_yOffset;
    int m_fieldWidth;
    int m_maxLength;
    float m_scale;
    bool m_editing;
    QColor m_color;
    int m_alpha;
    QColor m_outlineColor;
    int m_cursor;
};
