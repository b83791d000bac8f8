/*
 * Turns PSD layers into menu items by the layer's name. The page calls build once per layer in
 * file order; the name picks a process method, which makes an item, or finds the one an earlier
 * layer of the same control made, and attaches the layer. Items go into the page's list, which
 * owns and paints them, and into its name map, through which later layers find them. Fonts,
 * offsets and actions come from the page's settings, whose group must be open meanwhile. The page
 * initializes whatever item is returned; null means none.
 */
#include "menu/MenuPageBuilder.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "menu/MenuComboBoxRegistry.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageBackgroundItem.h"
#include "menu/MenuPageButtonItem.h"
#include "menu/MenuPageCheckBoxItem.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageEditableComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPagePixmapItem.h"
#include "menu/MenuPageScrollImageItem.h"
#include "menu/MenuPageScrollbar.h"
#include "menu/MenuPageSliderItem.h"
#include "menu/MenuPageTextEditItem.h"

#include <QSettings>
#include <QtDebug>

MenuPageBuilder::MenuPageBuilder(MenuPage *page)
    : m_page(page)
{
}

// Each name takes the first branch that fits, and what fits none becomes a plain item, table parts
// with an unknown ending included. The name arrives trimmed, and case counts.
MenuPageItem *MenuPageBuilder::build(PSDLayer *layer, const QString &name)
{
    if (name.startsWith("combobox"))
        return processComboBox(layer, name, false);
    if (name.startsWith("editablecombobox"))
        return processComboBox(layer, name, true);
    if (name.startsWith("checkbox"))
        return processCheckBox(layer, name);
    if (name.startsWith("button"))
        return processButton(layer, name);
    if (name.startsWith("label"))
        return processLabel(layer, name);
    if (name.startsWith("lineedit"))
        return processLineEdit(layer, name);
    if (name.startsWith("background"))
        return processBackground(layer, name);
    if (name.startsWith("pixmap"))
        return processPixmap(layer, name);
    if (name.startsWith("table_")) {
        if (name.endsWith("_main"))
            return processTable(layer, name);
        if (name.contains("_scroll_up") || name.contains("_scroll_down"))
            return processTableScrollButton(layer, name);
        if (name.endsWith("_scrollbar"))
            return processTableScrollBar(layer, name);
        if (name.endsWith("_scroll_slider"))
            return processTableScrollBarSlider(layer, name);
    }
    // The bar and the icons of a slider are plain items; processSlider looks up the bar for the
    // range.
    if (name.startsWith("slider_") && !name.endsWith("_bar") && !name.endsWith("_icons"))
        return processSlider(layer, name);
    if (name.startsWith("image_scroll"))
        return processImageScroll(layer, name);
    return processLayer(layer, name);
}

// Appends a new item with the layer as both its layers and registers it.
void MenuPageBuilder::add(MenuPageItem *item, const QString &key, PSDLayer *layer)
{
    // From here on the page deletes the item. A second item under the same key takes over the map
    // entry, while both stay in the list and are painted.
    m_page->appendItem(item);
    m_page->registerItem(key, item);
    if (layer) {
        item->setActiveLayer(layer);
        item->setInactiveLayer(layer);
    }
}

// An item of another class under the key counts as none.
template <class T>
T *MenuPageBuilder::registered(const QString &key) const
{
    // qobject_cast passes null on and accepts subclasses, so an editable combo box is found as a
    // MenuPageComboBoxItem.
    return qobject_cast<T *>(m_page->getItemByName(key));
}

QString MenuPageBuilder::part(const QString &name, int index)
{
    // Part 1 of "table_players_main" is "players". A control whose parts find each other this way
    // can have no underscore in its own name: "table_my_list_main" gives "my".
    const QStringList parts = name.split('_');
    return index < parts.count() ? parts.at(index) : QString();
}

QString MenuPageBuilder::text(const QString &key, const QString &fallback) const
{
    // An unquoted comma in the value makes QSettings read a list, and toString turns a list of
    // several entries into an empty string.
    return m_page->m_settings->value(key, fallback).toString();
}

int MenuPageBuilder::number(const QString &key, int fallback) const
{
    // The fallback serves only a missing key. A value that is no whole number, such as "12.5",
    // becomes 0 whatever the fallback is.
    return m_page->m_settings->value(key, QString::number(fallback)).toString().toInt();
}

float MenuPageBuilder::decimal(const QString &key) const
{
    // Expects a point as decimal sign in any locale; a missing or unreadable value becomes 0.
    return m_page->m_settings->value(key, QString("0")).toString().toFloat();
}

// Joins two layers into one button: "button_ok_inactive" and "button_ok_active" share the key
// "button_ok", under which the settings also hold its action.
MenuPageItem *MenuPageBuilder::processButton(PSDLayer *layer, const QString &name)
{
    QString base = name;
    base.remove("_inactive").remove("_active");
    MenuPageButtonItem *button = registered<MenuPageButtonItem>(base);
    if (!button) {
        button = new MenuPageButtonItem;
        button->setActionName(text(base));
        // Connected only when the button is made, or each further layer would send the action once
        // more.
        QObject::connect(button, &MenuPageItem::action, m_page, &MenuPage::actionRequestFromItem);
        m_page->appendItem(button);
        m_page->registerItem(base, button);
    }
    if (name.endsWith("_inactive"))
        button->setInactiveLayer(layer);
    else if (name.endsWith("_active"))
        button->setActiveLayer(layer);
    return button;
}

// Works like processButton with "_yes" and "_no" as endings, but does not connect the item's
// action to the page.
MenuPageItem *MenuPageBuilder::processCheckBox(PSDLayer *layer, const QString &name)
{
    QString base = name;
    base.remove("_yes").remove("_no");
    MenuPageCheckBoxItem *box = registered<MenuPageCheckBoxItem>(base);
    if (!box) {
        box = new MenuPageCheckBoxItem;
        box->setActionName(text(base));
        m_page->appendItem(box);
        m_page->registerItem(base, box);
    }
    if (name.endsWith("_no"))
        box->setUncheckedLayer(layer);
    else if (name.endsWith("_yes"))
        box->setCheckedLayer(layer);
    return box;
}

// Each setting is the item's key plus an ending, such as "label_score_color". Without any, the
// label gets the default font, offsets, width and scale of 0, white and alpha 255.
void MenuPageBuilder::readLabelKeys(MenuPageLabelItem *label, const QString &key)
{
    label->setFontName(text(key + "_font_name", "default"));
    label->setFontXOffset(number(key + "_font_x_offset"));
    label->setFontYOffset(number(key + "_font_y_offset"));
    label->setMaxChars(number(key + "_field_width"));
    label->setScale(decimal(key + "_scale"));
    label->setColor(QColor(text(key + "_color", "#FFFFFF")));
    label->setAlpha(number(key + "_alpha", 255));
}

// Serves single line edits and those of editable combo boxes, so a new key here applies to both.
void MenuPageBuilder::readLineEditKeys(MenuPageTextEditItem *lineEdit, const QString &key)
{
    lineEdit->setFontName(text(key + "_font_name", "default"));
    lineEdit->setFontXOffset(number(key + "_font_x_offset"));
    lineEdit->setFontYOffset(number(key + "_font_y_offset"));
    lineEdit->setFieldWidth(number(key + "_field_width"));
    lineEdit->setMaxLength(number(key + "_max_length"));
    lineEdit->setScale(decimal(key + "_scale"));
    lineEdit->setRegExp(QRegularExpression(text(key + "_input_regexp")));
    lineEdit->setColor(QColor(text(key + "_color", "#FFFFFF")));
    lineEdit->setAlpha(number(key + "_alpha", 255));
}

// Labels, line edits and pixmaps are single layers: each layer makes its own item under its full
// name.
MenuPageItem *MenuPageBuilder::processLabel(PSDLayer *layer, const QString &name)
{
    auto *label = new MenuPageLabelItem;
    add(label, name, layer);
    readLabelKeys(label, name);
    return label;
}

MenuPageItem *MenuPageBuilder::processLineEdit(PSDLayer *layer, const QString &name)
{
    auto *lineEdit = new MenuPageTextEditItem;
    add(lineEdit, name, layer);
    readLineEditKeys(lineEdit, name);
    return lineEdit;
}

MenuPageItem *MenuPageBuilder::processPixmap(PSDLayer *layer, const QString &name)
{
    auto *pixmap = new MenuPagePixmapItem;
    add(pixmap, name, layer);
    return pixmap;
}

MenuPageItem *MenuPageBuilder::processLayer(PSDLayer *layer, const QString &name)
{
    // The layer stays in the page's layer list, but gets no item that would paint it.
    if (name.startsWith("unused_"))
        return nullptr;
    auto *item = new MenuPageItem;
    add(item, name, layer);
    return item;
}

// Gathers the pattern and up to three gradients in one item: "background_main_active" and
// "background_main_gradient_red" share the key "background_main". The first of these layers sets
// the item's place in the paint order.
MenuPageItem *MenuPageBuilder::processBackground(PSDLayer *layer, const QString &name)
{
    const QString key = "background_" + part(name, 1);
    MenuPageBackgroundItem *background = nullptr;
    bool created = false;
    if (!m_page->getItemByName(key)) {
        background = new MenuPageBackgroundItem;
        m_page->appendItem(background);
        m_page->registerItem(key, background);
        created = true;
    } else {
        // Null when another kind of item holds the key; the layer is then left out instead of
        // replacing that item.
        background = registered<MenuPageBackgroundItem>(key);
    }
    if (!background)
        return nullptr;
    if (name.endsWith("_active")) {
        background->setActiveLayer(layer);
        background->setInactiveLayer(layer);
    } else if (name.contains("_gradient")) {
        const int color = name.endsWith("_red") ? BackgroundRed
                          : name.endsWith("_green") ? BackgroundGreen
                                                    : BackgroundDefault;
        background->setGradientLayer(layer, color);
    }
    // Only the first layer hands the item back, so the page initializes it once, before the later
    // layers are attached.
    return created ? background : nullptr;
}

MenuPageItem *MenuPageBuilder::processTable(PSDLayer *layer, const QString &name)
{
    auto *list = new MenuPageListItem;
    m_page->appendItem(list);
    QString key = name;
    // Settings use the name without "_main", but the item is registered with it:
    // "table_players_row_height" belongs to "table_players_main", the key its scroll parts look
    // up.
    key.remove("_main");
    list->setFontName(text(key + "_font_name", "default"));
    list->setFontXOffset(number(key + "_font_x_offset"));
    list->setFontYOffset(number(key + "_font_y_offset"));
    list->setFieldWidth(number(key + "_field_width"));
    list->setScale(decimal(key + "_scale"));
    list->setRegExp(QRegularExpression(text(key + "_input_regexp")));
    list->setRowHeight(number(key + "_row_height"));
    m_page->registerItem(name, list);
    list->setActiveLayer(layer);
    list->setInactiveLayer(layer);
    return list;
}

MenuPageItem *MenuPageBuilder::processTableScrollButton(PSDLayer *layer, const QString &name)
{
    auto *item = new MenuPageItem;
    m_page->appendItem(item);
    item->setInteractive(true);
    const bool up = name.contains("scroll_up");
    item->setActionName(up ? "scroll_up" : "scroll_down");
    // The table's main layer must come earlier in the file: without a list under this key the
    // button is made but connected to nothing.
    if (auto *list = registered<MenuPageListItem>("table_" + part(name, 1) + "_main")) {
        QObject::connect(item, &MenuPageItem::action, list,
                         up ? &MenuPageListItem::scrollUp : &MenuPageListItem::scrollDown);
        // The page passes a release to its interactive items wherever the pointer is, not just to
        // the one under it.
        QObject::connect(item, &MenuPageItem::signalMouseReleased, list, &MenuPageListItem::scrollStop);
    }
    item->setActiveLayer(layer);
    item->setInactiveLayer(layer);
    m_page->registerItem(name, item);
    return item;
}

MenuPageItem *MenuPageBuilder::processTableScrollBar(PSDLayer *layer, const QString &name)
{
    // This is the track, whose layer gives the thumb its range, so it must come earlier in the
    // file than the thumb.
    auto *item = new MenuPageItem;
    item->setInteractive(true);
    add(item, name, layer);
    return item;
}

// Ties thumb and list both ways: the thumb scrolls the list, and the list's scroll animation moves
// the thumb. Main layer and scrollbar must be built before; if one is missing, that is logged and
// the thumb is made without that tie or range.
MenuPageItem *MenuPageBuilder::processTableScrollBarSlider(PSDLayer *layer, const QString &name)
{
    auto *thumb = new MenuPageScrollbar;
    m_page->appendItem(thumb);
    const QString trackKey = "table_" + part(name, 1) + "_scrollbar";
    const QString listKey = "table_" + part(name, 1) + "_main";
    auto *list = registered<MenuPageListItem>(listKey);
    if (list) {
        QObject::connect(thumb, &MenuPageScrollbar::scrollTo, list, qOverload<float>(&MenuPageListItem::scrollTo));
        QObject::connect(list, &MenuPageListItem::scrollAnimation, thumb, &MenuPageScrollbar::updateFromAnimation);
    } else {
        qDebug("MenuPageBuilder::processTableScrollBarSlider: layer '%s' missing", qPrintable(listKey));
    }
    MenuPageItem *track = m_page->getItemByName(trackKey);
    if (PSDLayerRecord *record = track ? track->getCurrentLayerRecord() : nullptr) {
        thumb->setTrackTop(record->top);
        thumb->setTrackHeight(record->height());
    } else {
        qDebug("MenuPageBuilder::processTableScrollBarSlider: layer '%s' missing", qPrintable(trackKey));
    }
    thumb->setActiveLayer(layer);
    thumb->setInactiveLayer(layer);
    m_page->registerItem(name, thumb);
    return thumb;
}

MenuPageItem *MenuPageBuilder::processSlider(PSDLayer *layer, const QString &name)
{
    auto *slider = new MenuPageSliderItem;
    add(slider, name, layer);
    const QString barName = name + "_bar";
    // Searches the file's layers, not the items, so the bar may lie before or after the slider.
    // For "slider_volume", a "slider_volume_bar" at left 300 with width 200 gives the range 300 to
    // 500.
    for (int i = 0; i < m_page->layerCount(); ++i) {
        const PSDLayerRecord *record = m_page->layer(i);
        if (QString::fromLocal8Bit(record->name()) == barName) {
            slider->setMinimumX(record->left);
            slider->setMaximumX(record->left + record->width());
        }
    }
    return slider;
}

// Pairs two layers in either order: "image_scroll_credits" becomes the active layer,
// "image_scroll_credits_cliprect" the inactive one.
MenuPageItem *MenuPageBuilder::processImageScroll(PSDLayer *layer, const QString &name)
{
    QString key = name;
    key.remove("_cliprect");
    MenuPageScrollImageItem *image = nullptr;
    bool existed = false;
    if (!m_page->getItemByName(key)) {
        image = new MenuPageScrollImageItem;
        m_page->registerItem(key, image);
        m_page->appendItem(image);
    } else {
        image = registered<MenuPageScrollImageItem>(key);
        existed = true;
    }
    if (!image)
        return nullptr;
    if (name.contains("_cliprect"))
        image->setInactiveLayer(layer);
    else
        image->setActiveLayer(layer);
    // The first layer returns null, as the item lacks its other half; the second returns the item,
    // and only then does the page initialize it.
    return existed ? image : nullptr;
}

// Splits a name such as "combobox_res_table_bg_first" into prefix "combobox_res_", kind "table"
// and rest "table_bg_first". The keys of button, list and value field come from the prefix alone,
// so each part can name the others before they exist.
MenuPageItem *MenuPageBuilder::processComboBox(PSDLayer *layer, const QString &name, bool editable)
{
    const QString prefix = QString(editable ? "editablecombobox_%1_" : "combobox_%1_").arg(part(name, 1));
    const QString kind = part(name, 2);
    const QString partKey = prefix + kind;
    const QString buttonKey = prefix + "button";
    const QString listKey = prefix + "table";
    const QString valueKey = prefix + (editable ? "lineedit" : "label");
    QString rest = name;
    rest.remove(prefix);
    if (kind.compare("table", Qt::CaseInsensitive) == 0)
        return comboTable(layer, partKey, buttonKey, listKey, rest, editable);
    if (kind.compare("button", Qt::CaseInsensitive) == 0) {
        comboButton(layer, partKey, buttonKey, listKey, rest);
        return nullptr;
    }
    if (!editable && kind.compare("label", Qt::CaseInsensitive) == 0)
        return comboLabel(layer, partKey, valueKey, listKey);
    if (editable && kind.compare("lineedit", Qt::CaseInsensitive) == 0)
        return comboLineEdit(layer, partKey, valueKey, listKey);
    return nullptr;
}

MenuPageItem *MenuPageBuilder::comboTable(PSDLayer *layer, const QString &partKey, const QString &buttonKey,
                                          const QString &listKey, const QString &rest, bool editable)
{
    MenuPageComboBoxItem *list = registered<MenuPageComboBoxItem>(partKey);
    // Made by whichever table layer comes first; later ones only add their picture.
    if (!list) {
        list = editable ? new MenuPageEditableComboBoxItem : new MenuPageComboBoxItem;
        m_page->appendItem(list);
        registerComboBoxTable(partKey, list);
        // comboButton makes the same call with the same keys, so the join is asked for from both
        // sides, in whichever order the layers lie.
        joinComboBoxButton(buttonKey, listKey);
        list->setFontName(text(partKey + "_font_name", "default"));
        list->setFontXOffset(number(partKey + "_font_x_offset"));
        list->setFontYOffset(number(partKey + "_font_y_offset"));
        list->setScale(decimal(partKey + "_scale"));
        list->setRowHeight(number(partKey + "_row_height"));
        m_page->registerItem(partKey, list);
    }
    setComboTableLayer(list, layer, rest);
    // Returned for each table layer, so initialize runs again after each and must bear repeated
    // calls.
    return list;
}

void MenuPageBuilder::setComboTableLayer(MenuPageComboBoxItem *list, PSDLayer *layer, const QString &rest)
{
    if (rest == "table_selected_item") {
        list->setSelectedItemLayer(layer);
    } else if (rest == "table_focussed_item") {
        list->setFocussedItemLayer(layer);
    } else if (rest == "table_bg_first") {
        list->setBgFirstLayer(layer);
    } else if (rest == "table_bg_last") {
        list->setBgLastLayer(layer);
    } else if (rest == "table_bg_default") {
        list->setBgDefaultLayer(layer);
    } else if (rest == "table_gradient") {
        // The gradient doubles as the list's active and inactive layer; the other pictures do not.
        list->setGradientLayer(layer);
        list->setActiveLayer(layer);
        list->setInactiveLayer(layer);
    }
}

void MenuPageBuilder::comboButton(PSDLayer *layer, const QString &partKey, const QString &buttonKey,
                                  const QString &listKey, const QString &rest)
{
    MenuPageButtonItem *button = registered<MenuPageButtonItem>(partKey);
    if (!button) {
        button = new MenuPageButtonItem;
        button->setActionName(text(partKey));
        QObject::connect(button, &MenuPageItem::action, m_page, &MenuPage::actionRequestFromItem);
        m_page->appendItem(button);
        m_page->registerItem(partKey, button);
    }
    if (rest.endsWith("_inactive"))
        button->setInactiveLayer(layer);
    else if (rest.endsWith("_active"))
        button->setActiveLayer(layer);
    // Runs for each layer of the button, so the same button is registered again under the same
    // key.
    registerComboBoxButton(partKey, button);
    joinComboBoxButton(buttonKey, listKey);
}

MenuPageItem *MenuPageBuilder::comboLabel(PSDLayer *layer, const QString &partKey, const QString &valueKey,
                                          const QString &listKey)
{
    auto *label = new MenuPageLabelItem;
    add(label, partKey, layer);
    // Reads fewer keys than readLabelKeys: width, colour and alpha in the settings have no effect
    // on this label.
    label->setFontName(text(partKey + "_font_name", "default"));
    label->setFontXOffset(number(partKey + "_font_x_offset"));
    label->setFontYOffset(number(partKey + "_font_y_offset"));
    label->setScale(decimal(partKey + "_scale"));
    registerComboBoxLabel(partKey, label);
    // comboTable joins only the button, so the label asks for its own join here.
    joinComboBoxLabel(valueKey, listKey);
    return label;
}

MenuPageItem *MenuPageBuilder::comboLineEdit(PSDLayer *layer, const QString &partKey, const QString &valueKey,
                                             const QString &listKey)
{
    auto *lineEdit = new MenuPageTextEditItem;
    add(lineEdit, partKey, layer);
    readLineEditKeys(lineEdit, partKey);
    registerComboBoxLineEdit(partKey, lineEdit);
    // As with the label, the join is asked for from this side and not by comboTable.
    joinComboBoxLineEdit(valueKey, listKey);
    return lineEdit;
}
