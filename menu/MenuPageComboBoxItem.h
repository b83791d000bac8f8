#pragma once

#include "menu/MenuPageListItem.h"

#include <QPointer>

class MenuPageButtonItem;

// The drop-down list of a combo box. Its button opens it; while open it hides
// the button and the value field, takes every click, and a chosen row closes
// it and shows its text in the value field.
class MenuPageComboBoxItem : public MenuPageListItem
{
    Q_OBJECT

public:
    MenuPageComboBoxItem();

    void initialize() override;
    void render() override;
    bool capturesClick() override;
    bool wantsHover() override;
    void mousePressed(int x, int y) override;
    void updateContentHeight() override;

    virtual void setButton(MenuPageButtonItem *button);
    virtual void setValueItem(MenuPageItem *item);
    virtual void setDropDownVisible(bool visible);
    virtual void drawQuad(PSDLayer *layer, float x, float y, float w, float h, int alpha);

    QString getValue() const;
    void setValue(const QString &value);
    MenuPageButtonItem *getButton() const;
    MenuPageItem *valueItem() const;

signals:
    void updateDropDown(QString text);
    void valueChanged(QString text);

public slots:
    void setFocus(bool focus) override;
    void animate(float time) override;
    void setVisible(bool visible);
    void setVisible();
    virtual void dropDownEnabled(bool enabled);

protected:
    // The item that shows the value and hides while the list is open.
    virtual MenuPageItem *valueField() const;

private:
    void renderBackgrounds();

    QPointer<MenuPageButtonItem> m_button;
    QPointer<MenuPageItem> m_valueItem;
};
