#pragma once

#include "engine/render/FrameTimer.h"
#include "menu/MenuPageAnimation.h"

// A quarter-period fade of a page's alpha, in or out, over 785 ms.
class MenuPageFadeAnimation : public MenuPageAnimation
{
    Q_OBJECT

public:
    MenuPageFadeAnimation();

    void setFadeIn(bool fadeIn) { m_fadeIn = fadeIn; }
    bool isFadeIn() const { return m_fadeIn; }
    float getAlpha() const { return m_alpha; }
    bool isFinished() const { return m_finished; }

public slots:
    void start() override;
    void animate() override;

private:
    FrameTimer m_timer;
    bool m_finished;
    bool m_fadeIn;
    float m_alpha;
};
