#pragma once

#include "engine/render/FrameTimer.h"
#include "menu/MenuPageItem.h"

#include <QColor>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <memory>

class BitmapFont;
class ClipRect;
class MenuPageListItemElement;
class QOpenGLShaderProgram;

// A scrollable table of text rows inside its active layer's rectangle. Scroll
// buttons move it 5 pixels a frame while held and let it coast after the
// release; the pointer hovers and selects rows.
class MenuPageListItem : public MenuPageItem
{
    Q_OBJECT

public:
    MenuPageListItem();
    ~MenuPageListItem() override;

    void initialize() override;
    void render() override;
    bool wantsHover() override;
    void mouseMoved(int x, int y) override;
    void mousePressed(int x, int y) override;

    // The outline colour is used only when valid.
    virtual void addElement(QString text, QColor color = QColor(), int emphasised = 0, QColor outline = QColor());
    virtual void setBgFirstLayer(PSDLayer *layer);
    virtual void setBgDefaultLayer(PSDLayer *layer);
    virtual void setBgLastLayer(PSDLayer *layer);
    virtual void setGradientLayer(PSDLayer *layer);
    virtual void setSelectedItemLayer(PSDLayer *layer);
    virtual void setFocussedItemLayer(PSDLayer *layer);
    virtual PSDLayer *getBgFirstLayer();
    virtual PSDLayer *getBgDefaultLayer();
    virtual PSDLayer *getBgLastLayer();
    virtual PSDLayer *getGradientLayer();
    virtual PSDLayer *getSelectedItemLayer();
    virtual PSDLayer *getFocussedItemLayer();
    virtual void updateContentHeight();
    virtual int getContentHeight();
    virtual int getZero();

    // The text as rows that each fit the list's width at its font, broken after
    // a space where one fits, else inside a word; whole without a font to measure by.
    QStringList wrapped(const QString &text) const;
    void clear();
    const QList<MenuPageListItemElement *> &getElements() const { return m_rows; }
    int getElementCount() const { return int(m_rows.count()); }
    QString getElementText(int index) const;
    int getSelectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index) { m_selectedIndex = index; }
    int getFocussedIndex() const { return m_focussedIndex; }
    void setFocussedIndex(int index);
    void setElementActive(int index, bool active);
    void setElementFocus(int index, bool focus);
    void setRowHighlight(bool highlight) { m_rowHighlight = highlight; }
    void setRowAlphas(int even, int odd);

    void setFontName(const QString &name) { m_rowFontName = name; }
    void setFontXOffset(int offset) { m_rowXOffset = offset; }
    void setFontYOffset(int offset) { m_rowYOffset = offset; }
    void setFieldWidth(int width) { m_rowFieldWidth = width; }
    void setRegExp(const QRegularExpression &regExp) { m_rowRegExp = regExp; }
    void setScale(float scale) { m_rowScale = scale; }
    void setRowHeight(int height) { m_rowHeight = height; }
    QString fontName() const { return m_rowFontName; }
    int fontXOffset() const { return m_rowXOffset; }
    int fontYOffset() const { return m_rowYOffset; }
    int fieldWidth() const { return m_rowFieldWidth; }
    QRegularExpression regExp() const { return m_rowRegExp; }
    float scale() const { return m_rowScale; }
    int rowHeight() const { return m_rowHeight; }
    int spacing() const { return m_spacing; }
    float scrollOffset() const { return m_offset; }
    float speed() const { return m_speed; }
    ClipRect *clipRect() const { return m_clipRect.get(); }
    int overlayAlpha(int row, int parity) const;

signals:
    void scrollAnimation(float percent);
    void elementFocussed(int element);

public slots:
    void animate(float time) override;
    void scrollUp();
    void scrollDown();
    void scrollStop();
    void scrollTo(float percent, bool clicked);
    void scrollTo(float percent);

protected:
    void initializeItem(MenuPageListItemElement *row, int index);
    int rowAt(int y) const;
    float areaHeight() const;
    void setClipRect(float x0, float y0, float x1, float y1);

    std::unique_ptr<ClipRect> m_clipRect;
    QList<MenuPageListItemElement *> m_rows;
    int m_spacing;
    int m_rowHeight;

private:
    // How many of the text's first characters fit the width; at least one.
    static int fittingLength(BitmapFont *font, float scale, const QString &text, float width);
    void loadProgram();
    void renderTexts(float x, float y);
    void renderOverlays(float x, float y);
    // Blending by source alpha, under which a fragment of alpha 0 changes nothing.
    static bool blendingKeepsClearFragments();
    void bindRowTextures(int row, float *u0, float *v0, float *u1, float *v1);
    void drawOverlay(const MenuPageListItemElement *row, float x, float y, float u0, float v0, float u1, float v1);

    FrameTimer m_coastTimer;
    float m_offset;
    float m_contentHeight;
    QString m_rowFontName;
    QRegularExpression m_rowRegExp;
    int m_rowXOffset;
    int m_rowYOffset;
    int m_rowFieldWidth;
    float m_rowScale;
    float m_speed;
    int m_focussedIndex;
    int m_selectedIndex;
    bool m_scrolling;
    bool m_rowHighlight;
    PSDLayer *m_bgFirst;
    PSDLayer *m_bgDefault;
    PSDLayer *m_bgLast;
    PSDLayer *m_gradient;
    PSDLayer *m_selectedItem;
    PSDLayer *m_focussedItem;
    QOpenGLShaderProgram *m_program;
    int m_textureClampLocation;
    int m_textureHighlightLocation;
    int m_rowAlphas[2];
};
