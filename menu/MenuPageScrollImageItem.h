#pragma once

#include "menu/MenuPageItem.h"

#include <memory>

class ClipRect;

// A tall picture (the active layer) that scrolls slowly through a window (the
// inactive "_cliprect" layer): 36-second passes, every second one backwards.
class MenuPageScrollImageItem : public MenuPageItem
{
    Q_OBJECT

public:
    MenuPageScrollImageItem();
    ~MenuPageScrollImageItem() override;

    void initialize() override;
    void render() override;
    float scrollFraction() const { return m_scrollFraction; }
    ClipRect *clipRect() const { return m_clipRect.get(); }

public slots:
    virtual void reset();
    void animate(float time) override;

private:
    static float travel(float phase);

    std::unique_ptr<ClipRect> m_clipRect;
    float m_scrollFraction;
    float m_startTime;
    bool m_reversed;
    float m_lastPhase;
};
