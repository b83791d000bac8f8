/*
 * Supplies the default behaviour of a menu item: two layers chosen by focus, and input handlers
 * that mostly do nothing until a subclass overrides them. Rendering and the layer record both go
 * through getCurrentLayer, so overriding that one method changes both. Activation and mouse
 * release are passed on as signals.
 */
#include "menu/MenuPageItem.h"

#include "engine/render/PSDLayer.h"

MenuPageItem::MenuPageItem(QObject *parent)
    : QObject(parent)
    , m_activeLayer(nullptr)
    , m_inactiveLayer(nullptr)
    , m_focus(false)
    , m_interactive(false)
    , m_active(false)
    , m_visible(true)
    , m_tabIndex(-1)
{
}

void MenuPageItem::setActiveLayer(PSDLayer *layer)
{
    // Just the pointer is stored, and nothing here deletes it, so the layer must live as long as
    // the item uses it.
    m_activeLayer = layer;
}

void MenuPageItem::setInactiveLayer(PSDLayer *layer)
{
    m_inactiveLayer = layer;
}

PSDLayer *MenuPageItem::getCurrentLayer()
{
    // Either layer may be null, for instance when an item has a picture only while focused;
    // callers have to test the result.
    return m_focus ? m_activeLayer : m_inactiveLayer;
}

PSDLayerRecord *MenuPageItem::getCurrentLayerRecord()
{
    PSDLayer *layer = getCurrentLayer();
    return layer ? layer->record() : nullptr;
}

PSDLayer *MenuPageItem::getActiveLayer()
{
    return m_activeLayer;
}

PSDLayer *MenuPageItem::getInactiveLayer()
{
    return m_inactiveLayer;
}

void MenuPageItem::initialize()
{
}

void MenuPageItem::render()
{
    // Hiding stops the drawing but leaves focus and the active flag as they were.
    if (!m_visible)
        return;
    if (PSDLayer *layer = getCurrentLayer())
        layer->draw(0.0f, 0.0f, 1.0f);
}

bool MenuPageItem::hidesWhatIsUnder() const
{
    return false;
}

bool MenuPageItem::capturesClick()
{
    return false;
}

bool MenuPageItem::wantsHover()
{
    return false;
}

bool MenuPageItem::wantsDrag()
{
    return false;
}

bool MenuPageItem::emitsActionOnClick()
{
    return true;
}

void MenuPageItem::mouseMoved(int, int)
{
}

void MenuPageItem::mousePressed(int, int)
{
}

void MenuPageItem::mouseReleased()
{
    emit signalMouseReleased();
}

void MenuPageItem::setVisible(bool visible)
{
    m_visible = visible;
}

void MenuPageItem::setActive(bool active)
{
    // Independent of focus: the choice of layer above does not look at this flag.
    m_active = active;
}

void MenuPageItem::setFocus(bool focus)
{
    m_focus = focus;
}

void MenuPageItem::activated()
{
    // An override that does not call this version sends no action.
    emit action(m_actionName);
}

void MenuPageItem::deactivated()
{
}

void MenuPageItem::keyPressed(int, QString)
{
}

void MenuPageItem::paste(QString)
{
}

void MenuPageItem::animate(float)
{
}
