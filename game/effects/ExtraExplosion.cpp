/*
 * Plays a short burst in two additive layers timed by one clock. start() loads the textures on
 * first use, restarts the clock and rebuilds the spark grid; render() then moves and draws the
 * sparks and puts the sphere over them. The list is filled row by row, so renderSparks() can
 * launch whole rows by updating a growing front part of it. The position must be set before
 * start(), because the sparks copy it there while the sphere reads it at each draw.
 */
#include "game/effects/ExtraExplosion.h"

#include "game/effects/ImageTexture.h"
#include "server/common/Random.h"

#include <GL/gl.h>

#include <algorithm>

// -1 means not loaded yet. A file that cannot be read gives 0, so start() does not try it again.
int ExtraExplosion::s_spriteTexture = -1;
int ExtraExplosion::s_sphereTexture = -1;
int ExtraExplosion::s_redSphereTexture = -1;

namespace {

float randomSpeed()
{
    // Fourteen random bits become 0 to 1, then -0.75 to 0.75, and finally a speed from -2.25 to
    // 2.25.
    return (float(Random::next() & 0x3fff) / 16383.0f * 1.5f - 0.75f) * 3.0f;
}

} // namespace

void ExtraExplosion::Spark::update(float dt)
{
    flightTime += dt * 0.025f;
    life = std::max(life - dt * 0.04f, 0.0f);
    velocity.z += dt * 0.03f;
    // Worked out from the start point, so a spark's first step takes it from its grid place to the
    // centre of the burst.
    drawPosition = start + velocity * flightTime;
}

ExtraExplosion::ExtraExplosion()
    : m_position(0.0f, 0.0f, 0.0f)
    , m_red(false)
{
}

ExtraExplosion::~ExtraExplosion()
{
    clearSparks();
}

void ExtraExplosion::initializeTextures()
{
    s_spriteTexture = int(ImageTexture::bind("data/game/pointsprite.png"));
    s_sphereTexture = int(ImageTexture::bind("data/game/extrasphere_full.png"));
    s_redSphereTexture = int(ImageTexture::bind("data/game/extrasphere_full_red.png"));
}

int ExtraExplosion::flyingRows(float ms)
{
    // One row leaves every 20 ms: 45 ms gives 2.25, cut to 2 rows, and from 100 ms on the count
    // stays at 5.
    return std::min(int(ms / 100.0f * Rows), Rows);
}

void ExtraExplosion::clearSparks()
{
    for (int i = 0; i < m_sparks.count(); ++i)
        delete m_sparks[i];
    m_sparks.clear();
}

void ExtraExplosion::start()
{
    if (s_spriteTexture == -1)
        initializeTextures();
    m_timer.start();
    clearSparks();
    const Vector &p = m_position;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            auto *spark = new Spark;
            spark->scale = 1.0f;
            spark->flightTime = 0.0f;
            spark->life = 1.0f;
            spark->drawPosition = Vector(p.x + float(c) / Columns - 0.5f, p.y, p.z + 1.0f - float(r) / Rows);
            spark->start = p;
            // Separate variables fix the order of the three draws, which constructor arguments
            // would leave open.
            const float vx = randomSpeed(), vy = randomSpeed(), vz = randomSpeed();
            spark->velocity = Vector(vx, vy, vz);
            m_sparks.append(spark);
        }
    }
}

void ExtraExplosion::render(float dt)
{
    if (!m_red)
        renderSparks(dt);
    renderSphere();
}

void ExtraExplosion::renderSparks(float dt)
{
    const float ms = m_timer.elapsed();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(std::max(s_spriteTexture, 0)));
    const int flying = std::min(flyingRows(ms) * Columns, m_sparks.count());
    for (int i = 0; i < flying; ++i)
        m_sparks[i]->update(dt);
    const float f = std::min(ms / 1000.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f - f);
    glBegin(GL_QUADS);
    for (int i = 0; i < m_sparks.count(); ++i) {
        const Spark &s = *m_sparks[i];
        const float h = s.life * s.scale * 0.25f;
        const Vector &d = s.drawPosition;
        glTexCoord2f(0, 0);
        glVertex3f(d.x - h, d.y, d.z - h);
        glTexCoord2f(1, 0);
        glVertex3f(d.x + h, d.y, d.z - h);
        glTexCoord2f(1, 1);
        glVertex3f(d.x + h, d.y, d.z + h);
        glTexCoord2f(0, 1);
        glVertex3f(d.x - h, d.y, d.z + h);
    }
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ExtraExplosion::renderSphere()
{
    // At 250 ms f is 0.5: the quad is 1.75 wide, floats 0.7 above the position and has half its
    // opacity.
    const float f = std::min(m_timer.elapsed() / Lifetime, 1.0f);
    const float s = f * 3.5f, lift = s * 0.4f, half = s * 0.5f;
    const Vector &p = m_position;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(std::max(sphereTexture(m_red), 0)));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f - f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(p.x - half, p.y + half, p.z + lift);
    glTexCoord2f(0, 0);
    glVertex3f(p.x - half, p.y - half, p.z + lift);
    glTexCoord2f(1, 0);
    glVertex3f(p.x + half, p.y - half, p.z + lift);
    glTexCoord2f(1, 1);
    glVertex3f(p.x + half, p.y + half, p.z + lift);
    glEnd();
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
