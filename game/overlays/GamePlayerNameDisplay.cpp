/*
 * Shows the players' names under their figures, and an arrow over the local player, for the first
 * seconds after start. setPlayerData turns world positions into screen positions with the
 * projection matrix current at that moment, so the scene's camera has to be loaded when it is
 * called; draw then places the names from them. Both fade by the stopwatch, and isActive tells
 * when the names are gone.
 */
#include "game/overlays/GamePlayerNameDisplay.h"

#include "client/FuselingClient.h"
#include "engine/core/Matrix.h"
#include "engine/core/Quat.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/Mesh.h"
#include "game/PlayerItem.h"
#include "server/protocol/GameInformation.h"
#include "server/world/PlayerInfo.h"

#include <GL/gl.h>

#include <cmath>

GamePlayerNameDisplay::GamePlayerNameDisplay(QObject *parent)
    : QObject(parent)
    , m_ownPosition(0.0f, 0.0f, 0.0f)
{
}

float GamePlayerNameDisplay::namesAlpha(float ms)
{
    // 9500 ms gives 0.5 and 11000 gives 0, the moment isActive turns false; later values would be
    // negative.
    return ms <= 8000.0f ? 1.0f : 1.0f - (ms - 8000.0f) / 3000.0f;
}

float GamePlayerNameDisplay::arrowAlpha(float ms)
{
    // Half gone at 4000 ms and 0 at 5000; from then on it is negative, which GL clamps to 0.
    return ms <= 3000.0f ? 1.0f : 1.0f - (ms - 3000.0f) / 2000.0f;
}

bool GamePlayerNameDisplay::isActive() const
{
    return m_stopwatch.elapsed() < 11000.0f;
}

void GamePlayerNameDisplay::initialize()
{
    m_font = FontPool::instance()->get("outlined");
    m_arrowTexture = TexturePool::instance()->getTexture("data/game/arrow", TextureLinear | TextureMipmaps);
}

void GamePlayerNameDisplay::start()
{
    m_stopwatch.start();
    m_arrowActive = false;
    FuselingClient *client = FuselingClient::instance();
    const GameInformation *game = client ? client->currentGame() : nullptr;
    // Without a game, or in one of another size, no arrow is drawn.
    if (game)
        m_arrowActive = game->getDimension() == Constants::DimensionMedium
            || game->getDimension() == Constants::DimensionLarge;
}

void GamePlayerNameDisplay::setPlayerData(const QMap<int, PlayerItem *> &players)
{
    Matrix projection;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    // Both lists are refilled together, since an index has to mean the same player in each.
    m_screenPositions.clear();
    m_names.clear();
    FuselingClient *client = FuselingClient::instance();
    const int own = client ? client->ownPlayerId() : -1;
    for (const PlayerItem *item : players) {
        if (item->isDead() || !item->mesh())
            continue;
        const float *world = item->mesh()->transformation().m;
        // Elements 12 to 14 are the translation of a column-major matrix.
        const Quat clip = projection.transform4(Quat(world[12], world[13], world[14], 1.0f));
        // Behind the camera a figure has no place on the screen.
        if (clip.w <= 0.0f)
            continue;
        const float x = (clip.x / clip.w + 1.0f) * 0.5f * 1920.0f;
        // Clip y points up and screen y down, hence the flip: clip.y / clip.w = 0.5 gives 270.
        const float y = (1.0f - clip.y / clip.w) * 0.5f * 1080.0f;
        m_screenPositions.append(Vector(x, y, 0.0f));
        m_names.append(item->nick());
        // When dead or behind the camera the player is skipped above, and the last position stays.
        if (item->id() == own)
            m_ownPosition = item->position();
    }
}

void GamePlayerNameDisplay::draw()
{
    // Names and arrow ignore depth, so figures and walls in front do not hide them.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    drawPlayTexts();
    if (m_arrowActive)
        drawArrow();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void GamePlayerNameDisplay::drawPlayTexts()
{
    if (!m_font)
        return;
    glMatrixMode(GL_PROJECTION);
    // The saved matrices come back at the end, as drawArrow draws in world coordinates.
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 1920.0, 1080.0, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, namesAlpha(m_stopwatch.elapsed()));
    for (int i = 0; i < m_names.size(); ++i) {
        const Vector &at = m_screenPositions[i];
        m_font->layout(0.1f, m_names[i].toLatin1().constData(), at.x, at.y + 30.0f, 0.0f, -1.0f);
        m_font->render();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void GamePlayerNameDisplay::drawArrow()
{
    FuselingClient *client = FuselingClient::instance();
    const PlayerInfo *own = client ? client->ownPlayerInfo() : nullptr;
    if (!own || own->isKilled())
        return;
    glColor4f(1.0f, 1.0f, 1.0f, arrowAlpha(m_stopwatch.elapsed()) * 0.5f);
    RenderDevice::instance()->useShader(0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_arrowTexture.id());
    // Bobs between 3.5 and 4.5.
    const float h = std::sin(GlobalTime::currentTime() * 4.5f) * 0.5f + 4.0f;
    const float x = m_ownPosition.x;
    const float y = m_ownPosition.y;
    // Seen from either side.
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(x + 0.75f, y, h - 0.75f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(x + 0.75f, y, h + 0.75f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x - 0.75f, y, h + 0.75f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(x - 0.75f, y, h - 0.75f);
    glEnd();
    if (culling)
        glEnable(GL_CULL_FACE);
}
