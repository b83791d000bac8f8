#pragma once

#include "engine/image/PSD.h"
#include "engine/render/Drawable.h"
#include "engine/render/FrameTimer.h"

#include <QObject>
#include <QString>

#include <memory>

class PSDLayer;

// The mouse pointer of the menus from "data/cursors/cursor_small.psd": the
// arrow, a faint flash for 300 ms after a press, and a busy sign turning
// beside the pointer while a page change runs.
class MenuMouseCursor : public QObject, public Drawable
{
    Q_OBJECT

public:
    MenuMouseCursor(RenderDevice *device, bool visible);
    ~MenuMouseCursor() override;

    void initialize() override;
    void paint() override;
    void animate(float t) override;
    void mousePressed(int x, int y, int button) override;
    void mouseMoved(int x, int y) override;
    void mouseReleased(QMouseEvent *event) override;

    bool isBusy() const { return m_busy; }
    // The flash's alpha factor as it would be drawn now.
    float clickAlpha() const;

public slots:
    void setBusy(bool busy);

private:
    void drawBusy();

    PSD m_psd;
    QString m_path;
    std::unique_ptr<PSDLayer> m_arrow;
    std::unique_ptr<PSDLayer> m_click;
    std::unique_ptr<PSDLayer> m_busyLayer;
    int m_busyX;
    int m_busyY;
    int m_x;
    int m_y;
    float m_scale;
    bool m_busy;
    FrameTimer m_clickTimer;
    float m_spinAngle;
};
