/*
 * Turns the layers of a PSD file into items and sends input to them. load makes one quad per
 * layer, lets MenuPageBuilder make the items and then reads their tab order; the input methods
 * work on the resulting lists. Two kinds of focus exist side by side: each item's own flag, which
 * follows the mouse, and m_focusedItem, which gets keys and paste and moves by press or Tab.
 */
#include "menu/MenuPage.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "menu/MenuPageBuilder.h"
#include "menu/MenuPageItem.h"

#include <QSettings>
#include <QtDebug>

MenuPage::MenuPage(QObject *parent)
    : QObject(parent)
    , m_focusedItem(nullptr)
    , m_animation(nullptr)
    , m_active(false)
    , m_documentRead(false)
    , m_readable(true)
{
}

MenuPage::~MenuPage()
{
    // Items go first, as they hold bare pointers to the layers. The builder makes them without a
    // parent, so the page has to delete them.
    qDeleteAll(m_items);
    qDeleteAll(m_layers);
}

void MenuPage::load()
{
    m_settings = std::make_unique<QSettings>("data/menus/menu.ini", QSettings::IniFormat);
    loadLayers();
    createItems();
    // The quads hold the pixels they need and the items have looked at them.
    releaseImages();
    readTabIndices();
}

void MenuPage::readDocument()
{
    // A file that does not open leaves the page without layers.
    m_readable = PSD::load(m_fileName.toLocal8Bit().constData());
    m_documentRead = true;
}

void MenuPage::loadLayers()
{
    // A document already read through readDocument is not read twice.
    if (!m_documentRead)
        readDocument();
    for (int i = 0; i < layerCount(); ++i) {
        PSDLayerRecord *record = layer(i);
        const bool background = QString::fromLocal8Bit(record->name()).startsWith("background");
        // m_layers[i] stays paired with layer(i); createItems relies on the same index in both.
        m_layers.append(new PSDLayer(record, -1.0f, !background));
    }
}

void MenuPage::createItems()
{
    // The group stays open while the builder and focusDefaultItem read their keys, which are
    // relative to it.
    m_settings->beginGroup(m_key);
    MenuPageBuilder builder(this);
    for (int i = 0; i < m_layers.count(); ++i) {
        const QString name = QString::fromLocal8Bit(layer(i)->name()).trimmed();
        // A button comes back for each of its layers, so initialize can run more than once on one
        // item.
        if (MenuPageItem *item = builder.build(m_layers[i], name))
            item->initialize();
    }
    focusDefaultItem();
    m_settings->endGroup();
}

void MenuPage::focusDefaultItem()
{
    const QString name = m_settings->value("default").toString();
    MenuPageItem *item = m_itemsByName.value(name);
    if (!item)
        return;
    m_focusedItem = item;
    item->activated();
    item->setFocus(true);
}

void MenuPage::readTabIndices()
{
    m_settings->beginGroup(m_key);
    const QStringList names = m_settings->value("tabindices").toStringList();
    // Unknown names use up no index: "a, x, b" without an item x gives a 0 and b 1.
    int n = 0;
    for (const QString &name : names) {
        if (MenuPageItem *item = m_itemsByName.value(name))
            item->setTabIndex(n++);
    }
    m_settings->endGroup();
}

MenuPageItem *MenuPage::getItemByName(const QString &name) const
{
    return m_itemsByName.value(name);
}

QString MenuPage::currentLayerName(MenuPageItem *item)
{
    PSDLayerRecord *record = item ? item->getCurrentLayerRecord() : nullptr;
    return record ? QString::fromLocal8Bit(record->name()) : QString();
}

bool MenuPage::isHit(MenuPageItem *item, int x, int y)
{
    const PSDLayerRecord *record = item->getCurrentLayerRecord();
    // The edges do not count: a layer at left 100 with width 50 is hit from x 101 to 149.
    return record && record->left < x && x < record->left + record->width() && record->top < y &&
           y < record->top + record->height();
}

void MenuPage::mouseMoved(int x, int y)
{
    for (MenuPageItem *item : std::as_const(m_items)) {
        if (!item->isInteractive())
            continue;
        if (isHit(item, x, y)) {
            if (!item->hasFocus()) {
                // Sent before setFocus, so the name is that of the layer shown until then.
                emit layerFocussed(m_fileName, currentLayerName(item));
                item->setFocus(true);
            }
            if (item->wantsHover())
                item->mouseMoved(x, y);
        } else if (item->hasFocus()) {
            item->setFocus(false);
        }
        // An active item that wants drags gets the moves outside its rectangle too.
        if (item->wantsDrag() && item->isActive())
            item->mouseMoved(x, y);
    }
}

QList<MenuPageItem *> MenuPage::hitItems(int x, int y) const
{
    QList<MenuPageItem *> hits;
    for (MenuPageItem *item : m_items) {
        if (item->isInteractive() && isHit(item, x, y))
            hits.append(item);
    }
    // A visible capturing item takes the press wherever it lands, and takes it alone; of several
    // the last one wins.
    for (MenuPageItem *item : m_items) {
        if (item->isVisible() && item->capturesClick())
            hits = {item};
    }
    return hits;
}

void MenuPage::mousePressed(int x, int y)
{
    const QList<MenuPageItem *> hits = hitItems(x, y);
    for (MenuPageItem *item : hits) {
        const QString layerName = currentLayerName(item);
        qDebug("MenuPage::mousePressed: page: '%s', layer: '%s', item '%p' clicked", qPrintable(m_fileName),
               qPrintable(layerName), static_cast<void *>(item));
        if (item->emitsActionOnClick())
            emit actionRequest(m_fileName, layerName);
        item->activated();
        item->mousePressed(x, y);
        // With overlapping hits A then B, A takes the focus and loses it again to B, so the last
        // one, painted on top, keeps it.
        if (m_focusedItem && m_focusedItem != item)
            m_focusedItem->deactivated();
        m_focusedItem = item;
    }
    if (hits.isEmpty() && m_focusedItem) {
        m_focusedItem->deactivated();
        m_focusedItem = nullptr;
    }
}

void MenuPage::mouseReleased()
{
    for (MenuPageItem *item : std::as_const(m_items)) {
        if (item->isInteractive())
            item->mouseReleased();
    }
}

void MenuPage::keyPressed(int key, QString text)
{
    if (!m_focusedItem)
        return;
    if (key == Qt::Key_Tab) {
        tabPressed();
        return;
    }
    m_focusedItem->keyPressed(key, text);
    const QString name = currentLayerName(m_focusedItem);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        emit actionRequest(m_fileName, name);
    emit actionKeyPressed(m_fileName, name, key);
}

void MenuPage::tabPressed()
{
    qDebug("MenuPage::tabPressed()");
    // keyPressed has made sure that there is a focused item.
    const int t = m_focusedItem->tabIndex();
    MenuPageItem *next = nullptr;
    // Takes the first item in list order with a higher index, not the nearest index; with none
    // left the search wraps to index 0.
    for (MenuPageItem *item : std::as_const(m_items)) {
        if (item->tabIndex() > t) {
            next = item;
            break;
        }
    }
    if (!next) {
        for (MenuPageItem *item : std::as_const(m_items)) {
            if (item->tabIndex() == 0) {
                next = item;
                break;
            }
        }
    }
    if (!next) {
        qDebug("MenuPage::tabPressed: nothing to focus");
        return;
    }
    if (next == m_focusedItem)
        return;
    m_focusedItem->deactivated();
    m_focusedItem = next;
    next->activated();
}

void MenuPage::paste(QString text)
{
    if (m_focusedItem)
        m_focusedItem->paste(text);
}

void MenuPage::deactivate()
{
    m_active = false;
}

void MenuPage::resetAnimation()
{
    // The page does not own the animation and only forgets it.
    m_animation = nullptr;
}

void MenuPage::unFocusAllItems()
{
    // m_focusedItem stays, so keys still reach the same item.
    for (MenuPageItem *item : std::as_const(m_items))
        item->setFocus(false);
}

bool MenuPage::hidesWhatIsUnder() const
{
    return !m_items.isEmpty() && m_items.first()->hidesWhatIsUnder();
}

void MenuPage::render()
{
    // List order is paint order: later items cover earlier ones.
    for (MenuPageItem *item : std::as_const(m_items))
        item->render();
}

void MenuPage::actionRequestFromItem(QString actionRequest)
{
    // The parameter hides the signal of the same name, hence this->.
    emit this->actionRequest(m_fileName, actionRequest);
}
