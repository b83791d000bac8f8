/*
 * Declares the step that makes menu items out of one page layer and its name. Callers use build;
 * the private process methods take the same two arguments and give the same kind of result, so
 * what they return can be handed straight back. A combo box is spread over several methods,
 * because its list, button and value field arrive as separate layers tied together by the keys
 * passed along.
 */
#pragma once

#include <QString>

// Only pointers to these types appear below, so declarations are enough and the item headers stay
// out of the files that include this one.
class MenuPage;
class MenuPageItem;
class MenuPageComboBoxItem;
class MenuPageLabelItem;
class MenuPageListItem;
class MenuPageTextEditItem;
class PSDLayer;

// Turns the layers of a page into its items by the layer-name grammar, reading
// their settings from the page's menu.ini group (entered by the caller).
// Returns the item the page is to initialise now, or null.
class MenuPageBuilder
{
public:
    explicit MenuPageBuilder(MenuPage *page);

    MenuPageItem *build(PSDLayer *layer, const QString &name);

private:
    MenuPageItem *processComboBox(PSDLayer *layer, const QString &name, bool editable);
    MenuPageItem *processCheckBox(PSDLayer *layer, const QString &name);
    MenuPageItem *processButton(PSDLayer *layer, const QString &name);
    MenuPageItem *processLabel(PSDLayer *layer, const QString &name);
    MenuPageItem *processLineEdit(PSDLayer *layer, const QString &name);
    MenuPageItem *processBackground(PSDLayer *layer, const QString &name);
    MenuPageItem *processPixmap(PSDLayer *layer, const QString &name);
    MenuPageItem *processTable(PSDLayer *layer, const QString &name);
    MenuPageItem *processTableScrollButton(PSDLayer *layer, const QString &name);
    MenuPageItem *processTableScrollBar(PSDLayer *layer, const QString &name);
    MenuPageItem *processTableScrollBarSlider(PSDLayer *layer, const QString &name);
    MenuPageItem *processSlider(PSDLayer *layer, const QString &name);
    MenuPageItem *processImageScroll(PSDLayer *layer, const QString &name);
    MenuPageItem *processLayer(PSDLayer *layer, const QString &name);

    MenuPageItem *comboTable(PSDLayer *layer, const QString &partKey, const QString &buttonKey,
                             const QString &listKey, const QString &rest, bool editable);
    // Returns nothing, unlike comboTable, comboLabel and comboLineEdit, so a button layer handled
    // here yields no item for the caller to pass on.
    void comboButton(PSDLayer *layer, const QString &partKey, const QString &buttonKey, const QString &listKey,
                     const QString &rest);
    MenuPageItem *comboLabel(PSDLayer *layer, const QString &partKey, const QString &valueKey,
                             const QString &listKey);
    MenuPageItem *comboLineEdit(PSDLayer *layer, const QString &partKey, const QString &valueKey,
                                const QString &listKey);
    static void setComboTableLayer(MenuPageComboBoxItem *list, PSDLayer *layer, const QString &rest);

    void add(MenuPageItem *item, const QString &key, PSDLayer *layer);
    // The body is not in this header, so only a source file that also has the definition can
    // instantiate it.
    template <class T>
    T *registered(const QString &key) const;
    static QString part(const QString &name, int index);

    void readLabelKeys(MenuPageLabelItem *label, const QString &key);
    void readLineEditKeys(MenuPageTextEditItem *lineEdit, const QString &key);
    // A caller that gives no fallback names an empty string here and 0 in number; decimal leaves
    // the caller no choice of fallback.
    QString text(const QString &key, const QString &fallback = QString()) const;
    int number(const QString &key, int fallback = 0) const;
    float decimal(const QString &key) const;

    // Not owned: the class declares no destructor to release it, so the page must outlive the
    // builder.
    MenuPage *m_page;
};
