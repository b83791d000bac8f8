#pragma once

#include "menu/MenuPageItem.h"

// The knob of a list's scroll bar, dragged along the list's track.
class MenuPageScrollbar : public MenuPageItem
{
    Q_OBJECT

public:
    MenuPageScrollbar();

    bool wantsDrag() override;
    void mouseMoved(int x, int y) override;
    void mousePressed(int x, int y) override;
    void mouseReleased() override;

    void setTrackTop(int top) { m_trackTop = top; }
    void setTrackHeight(int height) { m_trackLength = height; }
    int trackTop() const { return m_trackTop; }
    int trackHeight() const { return m_trackLength; }
    float value() const { return m_value; }

signals:
    void scrollTo(float percent);

public slots:
    // Follows the list's own scrolling without sending scrollTo back.
    void updateFromAnimation(float percent);

private:
    int knobHeight();

    int m_knobTop;
    int m_trackLength;
    int m_trackTop;
    float m_value;
    int m_grabOffset;
};
