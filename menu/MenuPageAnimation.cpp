/*
 * Gives transitions without a setup step an empty initialize to inherit.
 */
#include "menu/MenuPageAnimation.h"

MenuPageAnimation::MenuPageAnimation()
    : QObject(nullptr)
{
}

void MenuPageAnimation::initialize()
{
}
