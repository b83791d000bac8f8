#pragma once

#include "engine/core/Array.h"
#include "engine/render/Drawable.h"
#include "game/overlays/OverlayDocument.h"

#include <QObject>
#include <QString>

// The last seconds before a round, one named layer of "data/menus/countdown.psd"
// per second left, each fading on its own.
class CountdownDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    explicit CountdownDrawable(RenderDevice *device);

    void initialize() override;
    void paint() override;
    void animate(float t) override;

    int layerCount() const { return m_alphas.count(); }
    float alpha(int index) const { return m_alphas[index]; }

public slots:
    void countdown(int left);

private:
    QString m_psdPath;
    OverlayDocument m_document;
    Array<float> m_alphas;
    int m_secondsLeft = 0;
    float m_lastTime = 0.0f;
    float m_frameDelta = 0.0f;
    bool m_running = false;
};
