#pragma once

#include "engine/render/Drawable.h"
#include "engine/render/FrameTimer.h"
#include "game/overlays/OverlayDocument.h"

#include <QObject>

class BitmapFont;

// The hotkey sheet "data/game/help.psd", toggled by F1 with a 500 ms fade.
class HotkeyDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    explicit HotkeyDrawable(RenderDevice *device);

    void initialize() override;
    void paint() override;
    // True fades in from now; false fades out and hides at the end of the fade.
    void setVisible(bool visible) override;

    bool isShowing() const { return m_showing; }
    // The sheet's opacity now; hides the drawable when a fade-out has ended.
    float fade();

public slots:
    void showHotkeys();

private:
    OverlayDocument m_document;
    BitmapFont *m_font = nullptr;
    FrameTimer m_fade;
    bool m_showing = false;
};
