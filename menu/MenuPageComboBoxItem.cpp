/*
 * Runs the open and closed states of a drop-down list and draws the backgrounds behind its rows.
 * The inherited m_visible means "open", and setDropDownVisible is where it changes, keeping the
 * button and value field in the opposite state. A press on an active row closes the list through
 * setFocus and then emits the row's text.
 */
#include "menu/MenuPageComboBoxItem.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "menu/MenuPageButtonItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItemElement.h"

#include <GL/gl.h>

MenuPageComboBoxItem::MenuPageComboBoxItem()
{
}

void MenuPageComboBoxItem::initialize()
{
    MenuPageListItem::initialize();
    setClipRect(0.0f, 0.0f, 9999.0f, 9999.0f);
    // Items are constructed visible, so this call is not cut short by the equality test: it closes
    // the list and shows the button and value field.
    setDropDownVisible(false);
    m_spacing = 0;
}

bool MenuPageComboBoxItem::capturesClick()
{
    return true;
}

bool MenuPageComboBoxItem::wantsHover()
{
    return true;
}

void MenuPageComboBoxItem::setButton(MenuPageButtonItem *button)
{
    m_button = button;
}

void MenuPageComboBoxItem::setValueItem(MenuPageItem *item)
{
    m_valueItem = item;
}

MenuPageButtonItem *MenuPageComboBoxItem::getButton() const
{
    return m_button;
}

MenuPageItem *MenuPageComboBoxItem::valueItem() const
{
    return m_valueItem;
}

MenuPageItem *MenuPageComboBoxItem::valueField() const
{
    return m_valueItem;
}

void MenuPageComboBoxItem::setDropDownVisible(bool visible)
{
    if (visible == m_visible)
        return;
    if (m_button)
        m_button->setVisible(!visible);
    // Asked through the virtual method, so a subclass can have a different item hidden and shown.
    if (MenuPageItem *field = valueField())
        field->setVisible(!visible);
    // The base version is named explicitly; this class's own setVisible would call back here with
    // m_visible still unchanged and recurse without end.
    MenuPageItem::setVisible(visible);
}

void MenuPageComboBoxItem::setVisible(bool visible)
{
    setDropDownVisible(visible);
}

void MenuPageComboBoxItem::setVisible()
{
    setDropDownVisible(true);
}

void MenuPageComboBoxItem::dropDownEnabled(bool)
{
}

void MenuPageComboBoxItem::setFocus(bool focus)
{
    MenuPageListItem::setFocus(focus);
    if (!focus)
        setDropDownVisible(false);
}

void MenuPageComboBoxItem::animate(float time)
{
    MenuPageListItem::animate(time);
}

void MenuPageComboBoxItem::updateContentHeight()
{
    MenuPageListItem::updateContentHeight();
    // Stretches the layer's rectangle to the rows: with top 100 and a content height of 80, bottom
    // becomes 180.
    if (PSDLayerRecord *record = getCurrentLayerRecord())
        record->bottom = record->top + getContentHeight();
}

void MenuPageComboBoxItem::mousePressed(int x, int y)
{
    if (!m_visible)
        return;
    MenuPageListItem::mousePressed(x, y);
    const int selected = getSelectedIndex();
    // The range is checked first, since at() must not be given an index outside the list. A press
    // on no row or on an inactive one leaves the list open.
    if (selected < 0 || selected >= getElementCount() || !getElements().at(selected)->isActive())
        return;
    // Read before closing, so nothing done on loss of focus can affect which text is reported.
    // Receivers of valueChanged then find the list already closed.
    const QString text = getElementText(selected);
    setFocus(false);
    emit valueChanged(text);
}

QString MenuPageComboBoxItem::getValue() const
{
    if (auto *label = qobject_cast<MenuPageLabelItem *>(m_valueItem.data()))
        return label->text();
    return QString();
}

void MenuPageComboBoxItem::setValue(const QString &value)
{
    // A value item that is not a label, was never set or has been destroyed gives null here, and
    // the call does nothing.
    if (auto *label = qobject_cast<MenuPageLabelItem *>(m_valueItem.data()))
        label->setText(value);
}

void MenuPageComboBoxItem::render()
{
    if (!m_visible)
        return;
    renderBackgrounds();
    MenuPageListItem::render();
}

void MenuPageComboBoxItem::renderBackgrounds()
{
    PSDLayer *first = getBgFirstLayer();
    // Every row background is placed from the first one's top.
    if (!first)
        return;
    const int r = rowHeight();
    const int n = getElementCount();
    const float top = float(first->getTop());
    // One pixel taller than a row, so it reaches under the next one. With top 100, row height 20
    // and 4 rows, this covers 100 to 121, the middle ones start at 120 and 140, and the last at
    // 160.
    drawQuad(first, float(first->getLeft()), top, float(first->getWidth()), float(r + 1), 255);
    if (PSDLayer *middle = getBgDefaultLayer()) {
        for (int i = 1; i <= n - 2; ++i)
            drawQuad(middle, float(middle->getLeft()), top + float(i * r), float(middle->getWidth()), float(r), 255);
    }
    if (PSDLayer *last = getBgLastLayer()) {
        // With no rows or just one, the last background still goes to row 1, directly below the
        // first.
        const int row = n < 2 ? 1 : n - 1;
        drawQuad(last, float(last->getLeft()), top + float(row * r), float(last->getWidth()), float(r), 255);
    }
    if (PSDLayer *gradient = getGradientLayer())
        drawQuad(gradient, float(gradient->getLeft()), top, float(gradient->getWidth()), float(n * r),
                 int(gradient->getOpacity() * 255.0f));
}

void MenuPageComboBoxItem::drawQuad(PSDLayer *layer, float x, float y, float w, float h, int alpha)
{
    const float u = layer->uMax();
    const float v = layer->vMax();
    // Must come before glBegin, as OpenGL does not allow a texture to be bound between glBegin and
    // glEnd.
    glBindTexture(GL_TEXTURE_2D, layer->textureId());
    glColor4ub(255, 255, 255, GLubyte(alpha));
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y);
    glTexCoord2f(0.0f, v);
    glVertex2f(x, y + h);
    glTexCoord2f(u, v);
    glVertex2f(x + w, y + h);
    glTexCoord2f(u, 0.0f);
    glVertex2f(x + w, y);
    glEnd();
    // The current colour outlasts this call, so without the reset later drawing could inherit this
    // quad's alpha.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
