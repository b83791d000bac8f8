/*
 * Turns a layered image into quads that can be drawn together at an offset and opacity. load()
 * creates the quads on the heap and clear() deletes them, both on a reload and on destruction. The
 * pixels are released after loading, but the layer records stay in use for names and visibility.
 */
#include "game/overlays/OverlayDocument.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"

#include <algorithm>
#include <cstring>

OverlayDocument::~OverlayDocument()
{
    clear();
}

void OverlayDocument::clear()
{
    for (int i = 0; i < m_layers.count(); ++i)
        delete m_layers[i];
    m_layers.clear();
}

bool OverlayDocument::load(const char *path)
{
    // The old quads were built from the old contents of m_psd, so they go before it is loaded
    // again.
    clear();
    if (!m_psd.load(path))
        return false;
    for (int i = 0; i < m_psd.layerCount(); ++i)
        m_layers.append(new PSDLayer(m_psd.layer(i), -1.0f, true));
    // Each quad holds the pixels it needs; nothing else reads them again.
    m_psd.releaseImages();
    return true;
}

PSDLayer *OverlayDocument::find(const char *name) const
{
    PSDLayer *found = nullptr;
    for (int i = 0; i < m_layers.count(); ++i) {
        // The search goes on after a match, so a later duplicate replaces it.
        if (std::strcmp(m_layers[i]->record()->name(), name) == 0)
            found = m_layers[i];
    }
    return found;
}

float OverlayDocument::maxLayerWidth() const
{
    float widest = 0.0f;
    for (int i = 0; i < m_layers.count(); ++i)
        widest = std::max(widest, float(m_layers[i]->getWidth()));
    return widest;
}

void OverlayDocument::drawVisible(float dx, float dy, float alpha) const
{
    for (int i = 0; i < m_layers.count(); ++i) {
        if (m_layers[i]->record()->isVisible())
            m_layers[i]->draw(dx, dy, alpha);
    }
}

void OverlayDocument::drawAll(float dx, float dy, float alpha) const
{
    for (int i = 0; i < m_layers.count(); ++i)
        m_layers[i]->draw(dx, dy, alpha);
}
