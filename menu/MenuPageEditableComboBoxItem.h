#pragma once

#include "menu/MenuPageComboBoxItem.h"

class MenuPageTextEditItem;

// A combo box whose value field is a line edit the user may also type into.
class MenuPageEditableComboBoxItem : public MenuPageComboBoxItem
{
    Q_OBJECT

public:
    MenuPageEditableComboBoxItem();

    void initialize() override;
    void addElement(QString text, QColor color = QColor(), int emphasised = 0, QColor outline = QColor()) override;
    void setDropDownVisible(bool visible) override;

    void setLineEdit(MenuPageTextEditItem *lineEdit);
    MenuPageTextEditItem *getLineEdit() const;

protected:
    MenuPageItem *valueField() const override;

private:
    void updateClipRect();

    QPointer<MenuPageTextEditItem> m_lineEdit;
};
