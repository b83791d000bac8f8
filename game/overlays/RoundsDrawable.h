#pragma once

#include "engine/render/Drawable.h"
#include "game/overlays/OverlayDocument.h"

#include <QObject>
#include <QString>

class MotionBlurFilter;
class PSDLayer;

// The banner that slides across the screen when the game view is shown: the
// round label with the round's number, or the final-round label,
// "data/game/rounds.psd".
class RoundsDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    explicit RoundsDrawable(RenderDevice *device);
    ~RoundsDrawable() override;

    void initialize() override;
    void paint() override;
    void animate(float t) override;

    // The banner position s seconds after the start: 1 far left, 0 centred, -1 far right.
    static float bannerPosition(float s);
    // The layers shown before a round of a game of that many rounds, in drawing order.
    QList<PSDLayer *> bannerLayers(int rounds, int roundsPlayed) const;
    // The horizontal smear of a layer of that width at the banner's speed d;
    // none for a layer without width.
    static float blurDirection(float d, float maxLayerWidth, float width);

public slots:
    void showGame();

private:
    QString m_psdPath;
    OverlayDocument m_document;
    PSDLayer *m_roundLabel = nullptr;
    PSDLayer *m_finalRoundLabel = nullptr;
    PSDLayer *m_roundDigits[5] = {};
    float m_maxLayerWidth = 0.0f;
    float m_now = 0.0f;
    float m_startTime = 0.0f;
    bool m_restart = false;
    MotionBlurFilter *m_motionBlur;
};
