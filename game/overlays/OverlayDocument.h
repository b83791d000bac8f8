#pragma once

#include "engine/core/Array.h"
#include "engine/image/PSD.h"

class PSDLayer;

// A layered overlay image and one quad per layer record, in file order, all
// drawn in the image's own pixel space.
class OverlayDocument
{
public:
    OverlayDocument() = default;
    ~OverlayDocument();
    OverlayDocument(const OverlayDocument &) = delete;
    OverlayDocument &operator=(const OverlayDocument &) = delete;

    // Needs the GL context. False, with no layers, when the file does not load.
    bool load(const char *path);

    const PSD &psd() const { return m_psd; }
    int width() const { return m_psd.width(); }
    int height() const { return m_psd.height(); }
    int count() const { return m_layers.count(); }
    PSDLayer *layer(int index) const { return m_layers[index]; }
    // The last layer of that exact name, null when none.
    PSDLayer *find(const char *name) const;
    float maxLayerWidth() const;

    // The layers the file marks visible, in file order.
    void drawVisible(float dx, float dy, float alpha) const;
    void drawAll(float dx, float dy, float alpha) const;

private:
    void clear();

    PSD m_psd;
    Array<PSDLayer *> m_layers;
};
