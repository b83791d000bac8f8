/*
 * Slides a banner through the view and hides it again. showGame() arms a restart, animate() takes
 * the start time and ends the show, and paint() turns the elapsed time into a position that sets
 * both the shift and the blur. The layers to show are picked from the current game at each paint;
 * the pointers to them belong to the document.
 */
#include "game/overlays/RoundsDrawable.h"

#include "client/FuselingClient.h"
#include "engine/render/MotionBlurFilter.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/overlays/Overlay2D.h"
#include "server/protocol/GameInformation.h"

#include <cmath>
#include <string>

namespace {

constexpr float Pi = 3.14159265358979f;

} // namespace

RoundsDrawable::RoundsDrawable(RenderDevice *device)
    : Drawable(device, false)
    , m_psdPath("data/game/rounds.psd")
    , m_motionBlur(new MotionBlurFilter)
{
}

RoundsDrawable::~RoundsDrawable()
{
    delete m_motionBlur;
}

void RoundsDrawable::initialize()
{
    if (!m_document.load(m_psdPath.toLocal8Bit().constData()))
        qWarning("RoundsDrawable::initialize: cannot load %s", qPrintable(m_psdPath));
    m_maxLayerWidth = m_document.maxLayerWidth();
    m_roundLabel = m_document.find("round_label");
    m_finalRoundLabel = m_document.find("finalround_label");
    for (int n = 0; n < 5; ++n)
        m_roundDigits[n] = m_document.find(("r" + std::to_string(n + 1)).c_str());
    m_motionBlur->initialize();
}

void RoundsDrawable::showGame()
{
    setVisible(true);
    // The slot has no clock value, so the next animate() takes its own time as the start.
    m_restart = true;
}

void RoundsDrawable::animate(float t)
{
    m_now = t;
    if (m_restart) {
        m_startTime = t;
        m_restart = false;
    }
    // With the factor 0.016 in paint(), 500 corresponds to s = 8, past the end of the slide at s =
    // 6.
    if (m_now - m_startTime > 500.0f)
        setVisible(false);
}

// Two cosine halves joined by a rest from 2 to 4: s = 1 gives 0.5 and s = 5 gives -0.5. The pieces
// meet at 0 and end at -1, so the banner doesn't jump.
float RoundsDrawable::bannerPosition(float s)
{
    if (s < 2.0f)
        return (std::cos(s * 0.5f * Pi) + 1.0f) * 0.5f;
    if (s < 4.0f)
        return 0.0f;
    if (s < 6.0f)
        return -(1.0f - (std::cos((4.0f - s) * 0.5f * Pi) + 1.0f) * 0.5f);
    return -1.0f;
}

QList<PSDLayer *> RoundsDrawable::bannerLayers(int rounds, int roundsPlayed) const
{
    QList<PSDLayer *> layers;
    if (rounds <= 1)
        return layers;
    // With 5 rounds, 2 played shows the round label and "r3", while 4 played shows the final label
    // alone.
    if (roundsPlayed == rounds - 1) {
        layers.append(m_finalRoundLabel);
    } else {
        layers.append(m_roundLabel);
        layers.append(m_roundDigits[roundsPlayed >= 0 && roundsPlayed <= 4 ? roundsPlayed : 0]);
    }
    // find() gives null for a layer the file lacks, and paint() dereferences each entry.
    layers.removeAll(nullptr);
    return layers;
}

float RoundsDrawable::blurDirection(float d, float maxLayerWidth, float width)
{
    if (width <= 0.0f)
        return 0.0f;
    // Narrower layers get a larger value: d = 0.5, a widest layer of 800 and a width of 200 give
    // 0.3.
    return d * maxLayerWidth / width * 0.15f;
}

void RoundsDrawable::paint()
{
    FuselingClient *client = FuselingClient::instance();
    GameInformation *game = client ? client->currentGame() : nullptr;
    if (!game)
        return;
    const float b = bannerPosition((m_now - m_startTime) * 0.016f);
    // Squares the position but keeps its sign: b = -0.5 gives d = -0.25, which shifts a 1920 wide
    // document right by 360.
    const float d = b * std::fabs(b);
    const float offset = float(m_document.width()) * (-d * 0.75f);
    Overlay2D::begin(float(m_document.width()), float(m_document.height()));
    m_motionBlur->setIntensity(1.0f);
    for (PSDLayer *layer : bannerLayers(game->getRounds(), game->getRoundsPlayed())) {
        m_motionBlur->setDirection(Vector(blurDirection(d, m_maxLayerWidth, float(layer->getWidth())), 0.0f, 0.0f));
        m_motionBlur->setTexture(layer->textureId());
        m_motionBlur->apply(layer->textureId(), layer->uMax(), layer->vMax());
        layer->draw(offset, 0.0f, 1.0f);
    }
    m_device->useShader(0);
    Overlay2D::end();
}
