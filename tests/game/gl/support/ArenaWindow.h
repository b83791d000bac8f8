#pragma once

#include "GLTestWindow.h"

#include <QString>

#include <memory>

class ArenaFixture;
class QImage;

class FrameBuffer;

// A test window with the game window's three shared frame buffers (0 the
// scene, 1 with a depth texture, 2 plain), all of the window's size.
class ArenaWindow : public GLTestWindow
{
public:
    ArenaWindow(int width, int height);
    ~ArenaWindow() override;

    FrameBuffer *frameBuffer(int index) override;

private:
    std::unique_ptr<FrameBuffer> m_buffers[3];
};

// Opens the window and a fixture whose scene is initialised on the window's
// context; null when the window does not open or the fixture is not written.
std::unique_ptr<ArenaFixture> openScene(ArenaWindow &window, const QString &builtData = QString());

// Saves the picture into the directory (beside the test's log), not into a
// fixture's working directory.
void savePictureIn(const QString &directory, const QImage &picture, const QString &suffix);
