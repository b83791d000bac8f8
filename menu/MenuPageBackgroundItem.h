#pragma once

#include "engine/core/Matrix.h"
#include "engine/render/FrameTimer.h"
#include "menu/MenuPageItem.h"

#include <memory>

class FrameBuffer;

// The gradients of the animated menu background.
enum BackgroundColor {
    BackgroundRed = 0,
    BackgroundGreen = 1,
    BackgroundDefault = 2,
};

// The page background: one of three gradients, cross-faded over 2000 ms on a
// colour change, under a pattern whose texture offset circles once every 62.8 s.
class MenuPageBackgroundItem : public MenuPageItem
{
    Q_OBJECT

public:
    explicit MenuPageBackgroundItem(QObject *parent = nullptr);
    ~MenuPageBackgroundItem() override;

    void initialize() override;
    void render() override;
    bool hidesWhatIsUnder() const override;
    // index is a BackgroundColor; others are ignored.
    void setGradientLayer(PSDLayer *layer, int index);
    PSDLayer *gradientLayer(int index) const;
    int currentColor() const { return m_currentColor; }
    int previousColor() const { return m_previousColor; }

public slots:
    void setBackgroundColor(BackgroundColor color);
    void unitTest1Slot();

private:
    // How far the current gradient has faded in, 0..1.
    float crossFade() const;
    // At one texel a pixel the layers are drawn unfiltered, without their mips.
    void renderGradients(bool oneToOne);
    void renderGradient(int index, float alpha, bool oneToOne);
    void renderPattern(bool oneToOne);
    // False when the layer does not cover the viewport or no buffer could be made.
    bool drawCached(PSDLayer *layer, bool oneToOne);
    bool fillCache(PSDLayer *layer, int width, int height, bool oneToOne);

    FrameTimer m_scrollTimer;
    float m_u;
    float m_v;
    FrameTimer m_colorTimer;
    int m_currentColor;
    int m_previousColor;
    PSDLayer *m_gradients[3];
    bool m_opaque[3];
    std::unique_ptr<FrameBuffer> m_cache;
    PSDLayer *m_cachedLayer;
    int m_cachedLeft;
    int m_cachedTop;
    Matrix m_cachedClip;
};
