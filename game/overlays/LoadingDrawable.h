#pragma once

#include "engine/render/Drawable.h"
#include "game/overlays/OverlayDocument.h"

#include <QObject>

// The pulsing notice at the bottom right while a level loads,
// "data/game/loading.psd"; visible exactly while loading.
class LoadingDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    explicit LoadingDrawable(RenderDevice *device);

    void initialize() override;
    void paint() override;
    bool isVisible() const override { return m_loading; }
    // Only loading decides.
    void setVisible(bool) override {}

    // The fade of the notice at a clock time in seconds.
    static float alphaAt(float seconds);

public slots:
    void setLoading(bool enabled);
    void loadingStarted();
    void loadingStopped();

private:
    OverlayDocument m_document;
    bool m_loading = false;
};
