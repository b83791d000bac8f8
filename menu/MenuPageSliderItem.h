#pragma once

#include "menu/MenuPageItem.h"

// A horizontal value slider: the knob is dragged along its bar, from 0 at the
// bar's left edge to 1 where the knob's right edge meets the bar's right edge.
class MenuPageSliderItem : public MenuPageItem
{
    Q_OBJECT

public:
    MenuPageSliderItem();

    bool wantsDrag() override;
    void mouseMoved(int x, int y) override;
    void mousePressed(int x, int y) override;
    void mouseReleased() override;

    // Places the knob without emitting.
    void setValue(float value);
    float value() const { return m_value; }
    void setMinimumX(int x) { m_minimumX = x; }
    void setMaximumX(int x) { m_maximumX = x; }
    int minimumX() const { return m_minimumX; }
    int maximumX() const { return m_maximumX; }

signals:
    void valueChanged(float val);

private:
    int knobWidth();
    int span();

    int m_minimumX;
    int m_maximumX;
    float m_value;
    int m_grabOffset;
};
