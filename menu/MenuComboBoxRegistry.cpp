/*
 * Lets the parts of a combo box find each other by key, whatever order they are created in. The
 * register functions store weak pointers, and the join functions look both parts up, hand one to
 * the table and connect their signals. A join that finds a part absent is not retried, so it has
 * to come after both registrations.
 */
#include "menu/MenuComboBoxRegistry.h"

#include "menu/MenuPageButtonItem.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageEditableComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageTextEditItem.h"

#include <QHash>
#include <QPointer>

namespace {

template <class T>
QHash<QString, QPointer<T>> &registry()
{
    // Each T gets its own hash, so one key can stand for a table, a button and a label at once.
    static QHash<QString, QPointer<T>> entries;
    return entries;
}

template <class T>
T *entry(const QString &key)
{
    // An unknown key yields a null QPointer, so it looks the same to callers as a deleted part.
    return registry<T>().value(key).data();
}

}

void registerComboBoxTable(const QString &key, MenuPageComboBoxItem *table)
{
    // Inserting under a key already in use replaces the earlier entry.
    registry<MenuPageComboBoxItem>().insert(key, table);
}

void registerComboBoxButton(const QString &key, MenuPageButtonItem *button)
{
    registry<MenuPageButtonItem>().insert(key, button);
}

void registerComboBoxLabel(const QString &key, MenuPageLabelItem *label)
{
    registry<MenuPageLabelItem>().insert(key, label);
}

void registerComboBoxLineEdit(const QString &key, MenuPageTextEditItem *lineEdit)
{
    registry<MenuPageTextEditItem>().insert(key, lineEdit);
}

void joinComboBoxButton(const QString &buttonKey, const QString &tableKey)
{
    MenuPageButtonItem *button = entry<MenuPageButtonItem>(buttonKey);
    MenuPageComboBoxItem *table = entry<MenuPageComboBoxItem>(tableKey);
    // The first button joined stays: a later join neither replaces it nor adds a second
    // connection.
    if (!button || !table || table->getButton())
        return;
    table->setButton(button);
    QObject::connect(button, &MenuPageItem::action, table, qOverload<>(&MenuPageComboBoxItem::setVisible));
}

void joinComboBoxLabel(const QString &labelKey, const QString &tableKey)
{
    MenuPageLabelItem *label = entry<MenuPageLabelItem>(labelKey);
    MenuPageComboBoxItem *table = entry<MenuPageComboBoxItem>(tableKey);
    if (!label || !table)
        return;
    table->setValueItem(label);
    // Qt drops this connection when either object is destroyed.
    QObject::connect(table, &MenuPageComboBoxItem::valueChanged, label, &MenuPageLabelItem::setText);
}

void joinComboBoxLineEdit(const QString &lineEditKey, const QString &tableKey)
{
    MenuPageTextEditItem *lineEdit = entry<MenuPageTextEditItem>(lineEditKey);
    // Only the editable kind has a line edit to show its value in.
    auto *table = qobject_cast<MenuPageEditableComboBoxItem *>(entry<MenuPageComboBoxItem>(tableKey));
    if (!lineEdit || !table)
        return;
    table->setLineEdit(lineEdit);
    QObject::connect(table, &MenuPageComboBoxItem::valueChanged, lineEdit, &MenuPageTextEditItem::setText);
}
