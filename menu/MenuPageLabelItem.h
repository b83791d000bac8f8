#pragma once

#include "menu/MenuPageItem.h"

#include <QColor>

class BitmapFont;

// A line of text laid out at its layer's bottom left corner.
class MenuPageLabelItem : public MenuPageItem
{
    Q_OBJECT

public:
    MenuPageLabelItem();

    void initialize() override;
    void render() override;

    QString text() const { return m_text; }
    QString fontName() const { return m_fontName; }
    BitmapFont *font() const { return m_font; }
    int fontXOffset() const { return m_xOffset; }
    int fontYOffset() const { return m_yOffset; }
    int maxChars() const { return m_maxChars; }
    float scale() const { return m_scale; }
    QColor color() const { return m_color; }
    int alpha() const { return m_alpha; }

public slots:
    void setFontName(QString fontName);
    void setText(QString text);
    void setFontXOffset(int xOffset);
    void setFontYOffset(int yOffset);
    void setScale(float scale);
    void setMaxChars(int maxChars);
    void setColor(QColor color);
    void setAlpha(int alpha);
    void setCenterWidth(float width);
    void setCenterHeight(float height);

private:
    QString m_fontName;
    BitmapFont *m_font;
    QString m_text;
    int m_xOffset;
    int m_yOffset;
    int m_maxChars;
    float m_scale;
    QColor m_color;
    int m_alpha;
    float m_centerWidth;
    float m_centerHeight;
};
