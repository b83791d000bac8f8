/*
 * Keeps an on/off state that picks the layer to draw, and reports changes through stateChanged.
 */
#include "menu/MenuPageCheckBoxItem.h"

#include "engine/render/PSDLayer.h"

MenuPageCheckBoxItem::MenuPageCheckBoxItem(QObject *parent)
    : MenuPageItem(parent)
    , m_onLayer(nullptr)
    , m_offLayer(nullptr)
    , m_on(false)
{
    setInteractive(true);
}

PSDLayer *MenuPageCheckBoxItem::getCurrentLayer()
{
    return m_on ? m_onLayer : m_offLayer;
}

void MenuPageCheckBoxItem::render()
{
    if (!m_visible)
        return;
    if (PSDLayer *layer = getCurrentLayer())
        layer->draw(0.0f, 0.0f, 1.0f);
}

void MenuPageCheckBoxItem::setCheckedLayer(PSDLayer *layer)
{
    m_onLayer = layer;
}

void MenuPageCheckBoxItem::setUncheckedLayer(PSDLayer *layer)
{
    m_offLayer = layer;
}

void MenuPageCheckBoxItem::toggle()
{
    m_on = !m_on;
    emit stateChanged();
}

void MenuPageCheckBoxItem::setChecked(bool checked)
{
    m_on = checked;
    // Emitted even when the value was already the same, so a receiver that calls setChecked again
    // would loop.
    emit stateChanged();
}

void MenuPageCheckBoxItem::activated()
{
    // The state flips before the base class emits the action, so directly connected receivers
    // already read the new value.
    toggle();
    MenuPageItem::activated();
}

void MenuPageCheckBoxItem::deactivated()
{
}
