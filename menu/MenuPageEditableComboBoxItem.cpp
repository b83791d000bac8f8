/*
 * Swaps the value field for a line edit and keeps the clip rectangle in step with the number of
 * rows, recomputing it after each added element.
 */
#include "menu/MenuPageEditableComboBoxItem.h"

#include "engine/render/PSDLayer.h"
#include "menu/MenuPageTextEditItem.h"

MenuPageEditableComboBoxItem::MenuPageEditableComboBoxItem()
{
}

void MenuPageEditableComboBoxItem::initialize()
{
    MenuPageComboBoxItem::initialize();
}

void MenuPageEditableComboBoxItem::addElement(QString text, QColor color, int emphasised, QColor outline)
{
    MenuPageComboBoxItem::addElement(text, color, emphasised, outline);
    // Has to follow the base call, so that the element count already includes the new row.
    updateClipRect();
}

void MenuPageEditableComboBoxItem::updateClipRect()
{
    if (!m_activeLayer)
        return;
    const float left = float(m_activeLayer->getLeft());
    const float top = float(m_activeLayer->getTop());
    // The arguments are edges, not sizes. A layer at 10, 50 that is 200 wide and 20 high, with 3
    // elements, gives right 207 and bottom 110.
    setClipRect(left, top, left + float(m_activeLayer->getWidth()) - 3.0f,
                top + float(getElementCount() * m_activeLayer->getHeight()));
}

void MenuPageEditableComboBoxItem::setDropDownVisible(bool visible)
{
    MenuPageComboBoxItem::setDropDownVisible(visible);
}

void MenuPageEditableComboBoxItem::setLineEdit(MenuPageTextEditItem *lineEdit)
{
    m_lineEdit = lineEdit;
}

MenuPageTextEditItem *MenuPageEditableComboBoxItem::getLineEdit() const
{
    return m_lineEdit;
}

// The base class hides and shows whatever this returns; once the line edit is destroyed it is null
// and is skipped.
MenuPageItem *MenuPageEditableComboBoxItem::valueField() const
{
    return m_lineEdit;
}
