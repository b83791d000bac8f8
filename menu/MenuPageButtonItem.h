#pragma once

#include "engine/render/FrameTimer.h"
#include "menu/MenuPageItem.h"

// A push button: its active layer while hovered, fading out over about 294 ms
// once the pointer leaves.
class MenuPageButtonItem : public MenuPageItem
{
    Q_OBJECT

public:
    explicit MenuPageButtonItem(QObject *parent = nullptr);

    void render() override;
    bool isHighlightFading() const { return m_highlightFading; }
    // The alpha of the fading highlight at the last render.
    float highlightAlpha() const { return m_highlightAlpha; }

public slots:
    void setFocus(bool focus) override;

private:
    FrameTimer m_highlightTimer;
    float m_highlightAlpha;
    bool m_highlightFading;
};
