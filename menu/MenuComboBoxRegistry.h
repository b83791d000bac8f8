#pragma once

#include <QString>

class MenuPageButtonItem;
class MenuPageComboBoxItem;
class MenuPageLabelItem;
class MenuPageTextEditItem;

// The process-wide registries that join the parts of a combo box by name
// while the pages load. Entries are weak: a deleted part drops out.

void registerComboBoxTable(const QString &key, MenuPageComboBoxItem *table);
void registerComboBoxButton(const QString &key, MenuPageButtonItem *button);
void registerComboBoxLabel(const QString &key, MenuPageLabelItem *label);
void registerComboBoxLineEdit(const QString &key, MenuPageTextEditItem *lineEdit);

// Each does nothing unless both keys are registered.
void joinComboBoxButton(const QString &buttonKey, const QString &tableKey);
void joinComboBoxLabel(const QString &labelKey, const QString &tableKey);
void joinComboBoxLineEdit(const QString &lineEditKey, const QString &tableKey);
