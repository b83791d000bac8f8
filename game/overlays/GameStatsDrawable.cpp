/*
 * Draws the heads-up layer of a running round from the layers of one PSD document and keeps the
 * few values that change between frames. initialize() loads the document and files its layers into
 * slots by name, and the paint helpers test those slots for null, so a missing layer leaves a gap
 * instead of stopping the frame. The slots feed in the clock and the own player's disease,
 * animate() advances the grey and skull fades, and paint() draws from that state and from the
 * client's current player list. Arrays kept per colour are indexed by the colour number itself, 1
 * to 10.
 */
#include "game/overlays/GameStatsDrawable.h"

#include "audio/SoundManager.h"
#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/overlays/Overlay2D.h"
#include "server/world/PlayerInfo.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// Guards the use of a colour as an index: the per-colour arrays have eleven entries, and entry 0
// stays unused.
bool isColour(int colour)
{
    return colour >= 1 && colour <= 10;
}

// The position in this list is the numeric skull type, so the order has to follow
// Constants::SkullType; fileLayer() stores the layer named by entry n in m_skullIcons[n].
const char *const SkullNames[6] = {"red-skull", "blue-skull", "purple-skull", "all-skull", "green-skull",
                                   "gold-skull"};

} // namespace

GameStatsDrawable::GameStatsDrawable(RenderDevice *device)
    : Drawable(device, false)
    , m_psdPath("data/game/gameui.psd")
{
}

GameStatsDrawable::~GameStatsDrawable() = default;

QString GameStatsDrawable::timeText(int timeLeft)
{
    // The server's last tick may overshoot the end of the round.
    const int left = std::max(timeLeft, 0);
    // There is no hour field: 125 seconds give "02:05" and 3600 give "60:00".
    const int minutes = left / 60;
    return QString::asprintf("%02d:%02d", minutes, left - 60 * minutes);
}

int GameStatsDrawable::orbColumn(int timeLeft, int duration, int imageWidth)
{
    // Elapsed time is spread over 256 columns: with 90 of 180 seconds left, 0.5 * 255 = 127.5
    // picks column 127. A duration of 0 divides by 1 instead, and the clamp keeps the column
    // inside a narrower image or when left exceeds duration.
    const float x = float(duration - timeLeft) / float(std::max(duration, 1)) * 255.0f;
    return int(std::clamp(x, 0.0f, float(std::max(imageWidth - 1, 0))));
}

void GameStatsDrawable::setPlayerScore(int score)
{
    m_score = score;
}

void GameStatsDrawable::setGameTimeLeft(int left, int duration)
{
    m_timeLeft = left;
    m_duration = duration;
}

// Follows the disease of the own player and ignores reports about others. A new infection while
// one is running restarts the bar and replaces the skull.
void GameStatsDrawable::playerInfected(int id, Constants::SkullType type, int, int, int)
{
    FuselingClient *client = FuselingClient::instance();
    if (!client || id != client->ownPlayerId())
        return;
    if (type == Constants::SkullCured) {
        // Type and opacity stay as they are, so drawSkull() can go on showing the last skull while
        // animate() fades it out.
        m_noDisease = true;
        return;
    }
    m_noDisease = false;
    m_skullType = type;
    m_skullOpacity = 1.0f;
    // In the units of GlobalTime::currentTime(), since drawDiseaseBar() divides a difference of
    // two such times by it.
    m_skullDuration = 20.0f;
    m_skullStart = GlobalTime::currentTime();
}

// Connected to each state change but acts just on entering GameActive, so players killed in the
// last round keep their grey until the next one runs.
void GameStatsDrawable::resetGrayscales()
{
    if (GameStateMachine::instance()->getState() == Constants::GameActive)
        std::fill(std::begin(m_greyAmount), std::end(m_greyAmount), 0.0f);
}

void GameStatsDrawable::initialize()
{
    connect(GameStateMachine::instance(), &GameStateMachine::stateChanged, this,
            &GameStatsDrawable::resetGrayscales);
    m_timeFont = FontPool::instance()->get("time");
    m_statsFont = FontPool::instance()->get("outlined");
    sortLayers();
    m_orbGradient = QImage("data/game/game_orb.png", "PNG");
    // uniformLocation() is given no program, so each lookup follows directly on the load of its
    // own shader. A program of 0 means the load failed; the location then stays -1 and the drawing
    // code does without the effect.
    m_grayscaleProgram = m_device->loadShader("grayscale-vert.glsl", "grayscale-frag.glsl");
    m_intensityLocation = m_grayscaleProgram ? m_device->uniformLocation("intensity") : -1;
    m_progressProgram = m_device->loadShader("progressbar-vert.glsl", "progressbar-frag.glsl");
    m_progressLocation = m_progressProgram ? m_device->uniformLocation("progress") : -1;
    // Leaves no shader selected for whatever is drawn next.
    m_device->useShader(0);
}

// If the document cannot be loaded the layer slots stay null and the helpers that draw them skip
// their part.
void GameStatsDrawable::sortLayers()
{
    if (!m_document.load(m_psdPath.toLocal8Bit().constData())) {
        qWarning("GameStatsDrawable::sortLayers: cannot load %s", qPrintable(m_psdPath));
        return;
    }
    for (int i = 0; i < m_document.count(); ++i)
        fileLayer(m_document.layer(i));
}

// Sorts one layer by its name. Names that match nothing are left to the document's own drawing,
// and of two layers with the same name the later one takes the slot.
void GameStatsDrawable::fileLayer(PSDLayer *layer)
{
    const char *name = layer->record()->name();
    static const char IconPrefix[] = "player_icon_";
    // The prefix length leaves out the terminating zero, so "player_icon_7" goes on with "7" and
    // fills m_playerIcons[7]. A suffix that is no number from 1 to 10 is dropped.
    if (std::strncmp(name, IconPrefix, sizeof(IconPrefix) - 1) == 0) {
        bool ok = false;
        const int n = QString::fromLatin1(name + sizeof(IconPrefix) - 1).toInt(&ok);
        if (ok && isColour(n))
            m_playerIcons[n] = layer;
        return;
    }
    // Just the place and height of this layer are kept, as the frame into which drawTime() sets
    // the clock.
    if (std::strcmp(name, "time") == 0) {
        m_timeX = float(layer->getLeft());
        m_timeY = float(layer->getBottom());
        m_timeHeight = float(layer->getHeight());
        return;
    }
    const struct {
        const char *name;
        PSDLayer **slot;
    } named[] = {
        {"time-orb", &m_timeOrb},
        {"time-panel-orb", &m_timePanelOrb},
        {"music-mute-icon", &m_musicMuteIcon},
        {"sfx-mute-icon", &m_sfxMuteIcon},
        {"progressbar-start", &m_progressStart},
        {"progressbar-middle", &m_progressMiddle},
    };
    for (const auto &entry : named) {
        if (std::strcmp(name, entry.name) == 0)
            *entry.slot = layer;
    }
    for (int type = 0; type < 6; ++type) {
        if (std::strcmp(name, SkullNames[type]) == 0)
            m_skullIcons[type] = layer;
    }
}

QList<PlayerInfo *> GameStatsDrawable::players()
{
    FuselingClient *client = FuselingClient::instance();
    return client ? client->playerInfos() : QList<PlayerInfo *>();
}

void GameStatsDrawable::animate(float t)
{
    // A second call with the same time would add nothing, so it ends before walking the players.
    if (t == m_lastTime)
        return;
    // The first call just sets the starting point; otherwise the whole time value would count as
    // one step and finish the fades at once.
    if (m_lastTime == 0.0f) {
        m_lastTime = t;
        return;
    }
    const float dt = t - m_lastTime;
    for (const PlayerInfo *player : players()) {
        const int colour = player->getColor();
        if (player->isKilled() && isColour(colour))
            m_greyAmount[colour] = std::min(m_greyAmount[colour] + dt * 0.01f, 1.0f);
    }
    if (m_noDisease)
        m_skullOpacity -= dt * 0.01f;
    m_lastTime = t;
}

// Hiding also drops the disease, so the display does not come back with the skull and bar of an
// earlier round.
void GameStatsDrawable::setVisible(bool visible)
{
    Drawable::setVisible(visible);
    if (!visible) {
        m_noDisease = true;
        m_skullOpacity = 0.0f;
    }
}

// Works in the document's pixel coordinates. The document goes first because the icons, texts and
// bars lie on top of it; the mute flags are set after it was drawn and so take effect with the
// next paint.
void GameStatsDrawable::paint()
{
    Overlay2D::begin(float(m_document.width()), float(m_document.height()));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_document.drawVisible(0.0f, 0.0f, 1.0f);
    const QList<PlayerInfo *> list = players();
    drawPlayerIcons(list);
    drawPlayerTexts(list);
    drawTime();
    drawDiseaseBar();
    drawTimeOrb();
    drawSkull();
    updateMuteIcons();
    Overlay2D::end();
}

// Lines the icons up from right to left: after each player the origin moves left by the icon's
// width plus 10, and the shifts add up. A player without a valid colour takes up no room.
void GameStatsDrawable::drawPlayerIcons(const QList<PlayerInfo *> &list)
{
    glPushMatrix();
    for (const PlayerInfo *player : list) {
        const int colour = player->getColor();
        if (!isColour(colour))
            continue;
        PSDLayer *icon = m_playerIcons[colour];
        // Without the shader a killed player's icon is drawn in its normal colours.
        const bool grey = player->isKilled() && m_grayscaleProgram;
        if (grey) {
            m_device->useShader(m_grayscaleProgram);
            m_device->setUniform1f(m_intensityLocation, m_greyAmount[colour]);
        }
        if (icon)
            icon->draw(0.0f, 0.0f, 1.0f);
        if (grey)
            m_device->useShader(0);
        glTranslatef(-float(icon ? icon->getWidth() : 0) - 10.0f, 0.0f, 0.0f);
    }
    glPopMatrix();
}

// A living player gets 0 even if an amount is still stored for the colour, so the grey shows with
// a kill and not before.
float GameStatsDrawable::greyOf(const PlayerInfo *player) const
{
    const int colour = player->getColor();
    if (!player->isKilled() || !isColour(colour))
        return 0.0f;
    return std::min(m_greyAmount[colour], 1.0f);
}

void GameStatsDrawable::drawPlayerTexts(const QList<PlayerInfo *> &list)
{
    if (!m_statsFont)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    for (int n = 1; n <= std::min(int(list.size()), 10); ++n) {
        const PlayerInfo *player = list[n - 1];
        // Place and size come from the n-th icon layer, not from the player's colour. The texts
        // therefore stand on the icons drawn by drawPlayerIcons() as long as the icon layers share
        // one place and width.
        const PSDLayer *icon = m_playerIcons[n];
        if (!icon)
            continue;
        const float left = float(icon->getLeft());
        const float top = float(icon->getTop());
        const float width = float(icon->getWidth());
        const float g = greyOf(player);
        const PlayerStats &stats = player->getRoundStats();
        layoutNameInSlot(player->getName(), left, top + 15.0f, width);
        m_statsFont->render();
        m_statsFont->layout(0.15f, QString("%1").arg(stats.getWins()).toLatin1().constData(), left,
                            top + float(icon->getHeight()) + 10.0f, width, -1.0f);
        m_statsFont->render();
        // Blends from red to mid grey with g: 0 gives (0.9, 0.1, 0), 0.5 gives (0.7, 0.3, 0.25)
        // and 1 gives (0.5, 0.5, 0.5). The kills below go from yellow to the same grey.
        glColor4f(0.5f * g + 0.9f * (1.0f - g), 0.5f * g + 0.1f * (1.0f - g), 0.5f * g, 1.0f);
        m_statsFont->layout(0.085f, QString("%1").arg(stats.getDeaths()).toLatin1().constData(), left - 40.0f,
                            top + 35.0f, width, -1.0f);
        m_statsFont->render();
        glColor4f(0.5f * g + 0.9f * (1.0f - g), 0.5f * g + 0.9f * (1.0f - g), 0.5f * g, 1.0f);
        m_statsFont->layout(0.085f, QString("%1").arg(stats.getKills()).toLatin1().constData(), left + 40.0f,
                            top + 35.0f, width, -1.0f);
        m_statsFont->render();
        // Back to white, or the next player's name and wins would take on this player's kill
        // colour.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glTranslatef(-width - 10.0f, 0.0f, 0.0f);
    }
    glPopMatrix();
}

// A name wider than its icon loses letters from its end until it fits: the
// icons stand ten pixels apart, so no two names run into one word.
void GameStatsDrawable::layoutNameInSlot(const QString &name, float left, float top, float width)
{
    // Latin-1 has one byte per character, so chopping a byte removes exactly one letter.
    QByteArray text = name.toLatin1();
    for (;;) {
        m_statsFont->layout(0.085f, text.constData(), left, top, width, -1.0f);
        // An empty text ends the loop whatever the quads say, so it terminates even for a slot too
        // narrow for one letter. The last layout stays in the font, ready for the caller's
        // render().
        if (text.isEmpty() || fitsBetween(m_statsFont->vertices(), left, left + width))
            return;
        text.chop(1);
    }
}

// Looks at x alone; a layout without vertices counts as fitting.
bool GameStatsDrawable::fitsBetween(const Array<Vertex> &quads, float left, float right)
{
    for (int i = 0; i < quads.count(); ++i) {
        if (quads[i].x < left || quads[i].x > right)
            return false;
    }
    return true;
}

void GameStatsDrawable::drawTime()
{
    if (!m_timeFont)
        return;
    m_timeFont->layout(0.3f, timeText(m_timeLeft).toLatin1().constData(), m_timeX, m_timeY, -1.0f, m_timeHeight);
    m_timeFont->render();
}

void GameStatsDrawable::drawDiseaseBar()
{
    if (m_noDisease)
        return;
    // p is the share of the disease already over: 5 of 20 gives 0.25. m_skullDuration is 0 until
    // the first infection, but m_noDisease has returned by then.
    const float p = (GlobalTime::currentTime() - m_skullStart) / m_skullDuration;
    // A run-down bar has nothing to show: its end cap alone would stand there.
    if (p >= 1.0f)
        return;
    if (m_progressMiddle) {
        m_device->useShader(m_progressProgram);
        if (m_progressProgram)
            m_device->setUniform1f(m_progressLocation, p);
        m_progressMiddle->draw(0.0f, 0.0f, 1.0f);
        m_device->useShader(0);
    }
    if (m_progressStart) {
        const float width = m_progressMiddle ? float(m_progressMiddle->getWidth()) : 0.0f;
        // The cap follows the shrinking bar: with a middle 200 wide and p = 0.25 it stands 150 to
        // the left of its own place, and it reaches that place as p nears 1.
        m_progressStart->draw(-width * (1.0f - p), 0.0f, 1.0f);
    }
}

void GameStatsDrawable::drawTimeOrb()
{
    if (m_timePanelOrb)
        m_timePanelOrb->draw(0.0f, 0.0f, 1.0f);
    if (!m_timeOrb)
        return;
    // Without the gradient the orb keeps its own colours.
    if (m_orbGradient.width() > 0 && m_orbGradient.height() > 0) {
        // The colour is read from the top row of the gradient; orbColumn() keeps the column within
        // the width just checked.
        const QRgb tint = m_orbGradient.pixel(orbColumn(m_timeLeft, m_duration, m_orbGradient.width()), 0);
        m_timeOrb->setColor(float(qRed(tint)) / 255.0f, float(qGreen(tint)) / 255.0f, float(qBlue(tint)) / 255.0f);
    }
    m_timeOrb->draw(0.0f, 0.0f, 1.0f);
}

void GameStatsDrawable::drawSkull()
{
    if (m_skullOpacity <= 0.0f || m_skullType < 0 || m_skullType > Constants::SkullCured)
        return;
    // Types without a named layer have a null slot and show no skull.
    if (PSDLayer *skull = m_skullIcons[m_skullType])
        skull->draw(0.0f, 0.0f, m_skullOpacity);
}

// Sets just the visibility of the layers; drawing them is left to the document.
void GameStatsDrawable::updateMuteIcons()
{
    SoundManager *sound = SoundManager::instance();
    if (m_musicMuteIcon)
        m_musicMuteIcon->record()->setVisible(sound->isMusicMuted());
    if (m_sfxMuteIcon)
        m_sfxMuteIcon->record()->setVisible(sound->isSfxMuted());
}
