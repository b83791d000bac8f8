/*
 * Draws the blinking start notice as a flat overlay on the painted frame. initialize runs once
 * with the GL context current and takes the font from the shared pool, or makes it and adds it
 * there; draw then runs each frame and does nothing without a font. Whether the notice shows
 * depends on the replay, the game state and the frame time alone, so no blink state is kept
 * between frames.
 */
#include "client/GamePlaybackDisplay.h"

#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/Glyph.h"
#include "server/common/Constants.h"

#include <GL/gl.h>

#include <cmath>

namespace {

const char *const FontName = "large";

bool isShown(float time)
{
    // Replaying is not enough: with the game stopped there is no notice either.
    const int state = GameStateMachine::instance()->getState();
    if (!GamePlayback::instance()->isPlaying() || (state != Constants::GameActive && state != Constants::GameRunning))
        return false;
    // Odd whole seconds show the text: 1.0 to 1.99 is on, 2.0 to 2.99 off. The absolute value
    // matters because -1 % 2 is -1 in C++ and would never equal 1.
    return std::abs(static_cast<long long>(std::trunc(time))) % 2 == 1;
}

}

GamePlaybackDisplay::GamePlaybackDisplay(QObject *parent)
    : QObject(parent)
{
}

void GamePlaybackDisplay::initialize()
{
    FontPool *pool = FontPool::instance();
    m_font = pool->get(FontName);
    if (m_font)
        return;
    // The window's "large" font, when the window has not made it.
    m_font = new BitmapFont("fonts/font", glyphTable, 2.0f, 4.0f, 32.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.04f, 0.0025f,
                            -0.01f);
    // Added under the name looked up above, so the pool and this object refer to the same font.
    pool->add(FontName, m_font);
}

void GamePlaybackDisplay::draw(float time)
{
    if (!m_font || !isShown(time))
        return;
    // The matrices are replaced, not pushed, so whatever draws next inherits them. The top is 0
    // and the bottom 1080, so y grows downwards.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1920.0, 1080.0, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    glColor4f(1.0f, 1.0f, 1.0f, 0.3f);
    // Held in a local so that constData stays valid through the layout call.
    const QByteArray text = tr("press any key to start").toLatin1();
    m_font->layout(0.5f, text.constData(), 0.0f, 700.0f, 1920.0f, -1.0f);
    m_font->draw(m_font->vertices());
    // The colour is GL state; without this, later drawing would stay at 0.3 alpha.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}
