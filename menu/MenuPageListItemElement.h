#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vertex.h"
#include "menu/MenuPageTextEditItem.h"

#include <memory>

class PSDLayer;

// One row of a list: a text the list lays out and draws itself, with a short
// flash of its overlay when it loses the hover or the selection.
class MenuPageListItemElement : public MenuPageTextEditItem
{
    Q_OBJECT

public:
    MenuPageListItemElement();
    ~MenuPageListItemElement() override;

    void initialize() override;

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    void setRowWidth(int width) { m_rowWidth = width; }
    void setRowHeight(int height) { m_rowHeight = height; }
    int rowWidth() const { return m_rowWidth; }
    int rowHeight() const { return m_rowHeight; }
    void setRowPosition(float x, float y);
    float rowX() const { return m_x; }
    float rowY() const { return m_y; }
    void setEmphasised(bool emphasised) { m_emphasised = emphasised; }
    bool isEmphasised() const { return m_emphasised; }

    bool isFlashing() const { return m_flash; }
    void clearFlash() { m_flash = false; }
    float flashValue() const;
    // The row's quad inside a list whose rows start at (x, y).
    Array<Vertex> quad(float x, float y) const;
    void renderText(float x, float y, float alpha);

public slots:
    void setActive(bool active) override;
    void setFocus(bool focus) override;

private:
    std::unique_ptr<PSDLayer> m_activeQuad;
    std::unique_ptr<PSDLayer> m_inactiveQuad;
    int m_index;
    int m_rowWidth;
    int m_rowHeight;
    float m_x;
    float m_y;
    FrameTimer m_flashTimer;
    bool m_flash;
    bool m_emphasised;
};
