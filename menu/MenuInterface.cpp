/*
 * Hands the parent to QObject, which deletes the controller with it.
 */
#include "menu/MenuInterface.h"

MenuInterface::MenuInterface(QObject *parent)
    : QObject(parent)
{
}
