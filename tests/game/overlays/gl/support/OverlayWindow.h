#pragma once

#include "GLTestWindow.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

class RenderDevice;

// A 1920 x 1080 GL window, so that one pixel is one unit of the overlays'
// virtual screen, in a working directory of its own whose data/ links to the
// source tree's generated data, shaders and fonts (the settings file stays
// there), with the six fonts that the game window registers at
// start-up and sound on SDL's disk output ("sound.raw" in that directory).
class OverlayWindow : public GLTestWindow
{
public:
    OverlayWindow();
    // Back to the working directory it was made in, where the next test saves its pictures.
    ~OverlayWindow() override;

    // make creates the drawables once the device exists; they are initialised right after.
    bool open(const std::function<void(RenderDevice *)> &make);
    // Before open: "outlined" as the game window makes it, whose wide outline
    // decides what small text covers, in place of the test's own.
    void useGameOutlinedFont() { m_gameOutlinedFont = true; }
    // Paints the frame at that clock time.
    QImage frameAt(float seconds);
    // Paints the frame at that clock time without reading it back.
    void advanceTo(float seconds);
    // Saves the picture beside the test's log.
    void save(const QImage &picture, const QString &suffix = QString());

    QString workingDirectory() const { return m_directory.path(); }
    // The shared scene buffer (index 0) that the results screen draws its 3D half into.
    void setSceneBuffer(FrameBuffer *buffer) { m_sceneBuffer = buffer; }
    FrameBuffer *frameBuffer(int index) override { return index == 0 ? m_sceneBuffer : nullptr; }

private:
    void registerFonts() const;

    QString m_logDirectory;
    QTemporaryDir m_directory;
    FrameBuffer *m_sceneBuffer = nullptr;
    bool m_gameOutlinedFont = false;
};

// The mean colour of a square of side 2 r + 1 around (x, y).
QColor meanColour(const QImage &picture, int x, int y, int r = 2);
// How far two colours lie apart, the largest channel difference.
int colourDistance(const QColor &a, const QColor &b);
// Pixels of the rectangle that differ from the background colour by more than 40.
int changedPixels(const QImage &picture, const QRect &rect, const QColor &background = QColor(0, 0, 0));
// The mean colour of the rectangle's bright pixels (a channel above 150), invalid when none.
QColor brightColour(const QImage &picture, const QRect &rect);
