/*
 * Draws the now-playing panel from the layers of a PSD file and moves it through its phases. A
 * request stores the texts and arms a delay; when that ends, startAnimation begins the slide in,
 * and animate leads on through hold and slide out to hidden. Each phase runs against the one
 * shared deadline, and animate turns the time left into a progress from 0 to 1. Painting uses that
 * progress to shift panel and texts to the left together.
 */
#include "game/effects/MusicPlayerDrawable.h"

#include "audio/SoundManager.h"
#include "engine/core/FileStream.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/RenderDevice.h"

#include <QStringList>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char *const Directory = "data/musicplayer";
constexpr float HalfPi = 1.5707964f;

// Layers whose place in the PSD positions the texts, with a nudge in pixels. The order of artist,
// album and the two title lines is shared with TextStyles, m_anchors and the list in drawTexts.
const struct
{
    const char *layer;
    int dx;
    int dy;
} AnchorLayers[4] = {{"artist_name", -2, 10}, {"album_name", 0, 5}, {"track_name_line_1", 0, 2},
                     {"track_name_line_2", 0, 0}};

const struct
{
    float alpha;
    float scale;
} TextStyles[4] = {{0.75f, 0.12f}, {0.5f, 0.1f}, {1.0f, 0.1f}, {1.0f, 0.1f}};

} // namespace

MusicPlayerDrawable::MusicPlayerDrawable(RenderDevice *device)
    : Drawable(device, false)
    , m_rightEdge(-1)
    , m_font(nullptr)
    , m_fadingIn(false)
    , m_holding(false)
    , m_fadingOut(false)
    , m_progress(0.0f)
    , m_pending(false)
    , m_inGame(false)
{
}

// The layers go before m_psd, a member destroyed after this body, whose records they were made
// from.
MusicPlayerDrawable::~MusicPlayerDrawable()
{
    for (int i = 0; i < m_layers.count(); ++i)
        delete m_layers[i];
}

void MusicPlayerDrawable::initialize()
{
    FileStream::addSearchPath(Directory);
    m_psd.load("data/musicplayer/player.psd");
    for (int i = 0; i < m_psd.layerCount(); ++i) {
        PSDLayerRecord *record = m_psd.layer(i);
        m_layers.append(new PSDLayer(record, -1.0f, true));
        // The furthest right edge of any layer is how far the panel must shift to leave the screen
        // entirely.
        m_rightEdge = std::max(m_rightEdge, record->right);
        // A text whose layer is not found keeps an anchor of zeros; if a name occurs twice, the
        // later layer wins.
        for (int k = 0; k < 4; ++k)
            if (std::strcmp(record->name(), AnchorLayers[k].layer) == 0)
                m_anchors[k] = {record->left + AnchorLayers[k].dx, record->top + AnchorLayers[k].dy, record->height()};
    }
    m_font = FontPool::instance()->get("default");
    FileStream::removeSearchPath(Directory);
}

void MusicPlayerDrawable::wrap(const QString &track, QString *line1, QString *line2)
{
    *line1 = track;
    line2->clear();
    const QStringList parts = track.split(QLatin1Char(' '));
    for (int n = 1; line1->length() > LineLength && n <= parts.count(); ++n) {
        *line2 = parts.mid(parts.count() - n).join(QLatin1Char(' ')).trimmed();
        *line1 = parts.mid(0, parts.count() - n).join(QLatin1Char(' '));
    }
}

void MusicPlayerDrawable::showCurrentlyPlaying(const QString &artist, const QString &album, const QString &track)
{
    SoundManager *sound = SoundManager::instance();
    if (sound->isMusicMuted() || qFuzzyCompare(sound->volumeMusic(), 0.0f))
        return;
    m_artist = artist;
    m_album = album;
    wrap(track, &m_track1, &m_track2);
    // A request during the delay or while the panel is showing changes the texts but does not
    // restart the timing.
    if (m_pending)
        return;
    m_pending = true;
    // The slot is named by a string, so a renamed startAnimation would still compile here.
    FrameTimer::singleShot(DelayMs, this, SLOT(startAnimation()));
}

// Skips the sound check, the wrapping and the delay, and leaves m_pending as it is.
void MusicPlayerDrawable::showCurrentlyPlayingUnitTest()
{
    m_artist = QStringLiteral("The Test Pattern");
    m_album = QStringLiteral("Calibration Tones");
    m_track1 = QStringLiteral("Sixty Cycles");
    m_track2 = QStringLiteral("And a Hum");
    startAnimation();
}

void MusicPlayerDrawable::startAnimation()
{
    m_deadline = FrameTimer::current() + SlideMs;
    m_fadingIn = true;
    Drawable::setVisible(true);
}

// Because the argument is ignored here, the code that really hides the panel calls
// Drawable::setVisible directly.
void MusicPlayerDrawable::setVisible(bool)
{
    Drawable::setVisible(true);
}

void MusicPlayerDrawable::animate(float)
{
    // Milliseconds left in the phase, negative once it is over.
    const float r = FrameTimer::current().msecsTo(m_deadline);
    if (m_fadingIn) {
        if (r >= 0) {
            // The cube makes the panel start slowly: halfway, with 1000 ms left, progress is 0.707
            // cubed, about 0.354.
            m_progress = std::pow(std::sin(HalfPi * (1.0f - r / SlideMs)), 3.0f);
        } else {
            m_fadingIn = false;
            m_holding = true;
            // The hold is counted from the frame that noticed the end of the slide, so a late
            // frame does not shorten it.
            m_deadline = FrameTimer::current() + HoldMs;
            m_progress = 1.0f;
        }
    } else if (m_holding) {
        m_progress = 1.0f;
        if (r < 0) {
            m_holding = false;
            m_fadingOut = true;
            m_deadline = FrameTimer::current() + SlideMs;
        }
    } else if (m_fadingOut) {
        if (r >= 0) {
            // Falls from 1 to 0, gently at first and fastest at the end; halfway it is about
            // 0.707.
            m_progress = std::sin(HalfPi * r / SlideMs);
        } else {
            m_progress = 0.0f;
            m_fadingOut = false;
            Drawable::setVisible(false);
            // Only now can a new request arm the delay again.
            m_pending = false;
        }
    }
}

void MusicPlayerDrawable::paint()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one PSD pixel, with y running down from the top. The matrices are replaced
    // without being saved, so whatever draws next must load its own.
    glOrtho(0, m_psd.width(), m_psd.height(), 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    m_device->useShader(0);
    // At progress 0 this is the full right edge, at 1 it is 0. A right edge of 300 at progress
    // 0.25 gives 225.
    const float slide = (1.0f - m_progress) * float(m_rightEdge);
    for (int i = 0; i < m_layers.count(); ++i) {
        PSDLayer *layer = m_layers[i];
        if (layer->record()->isVisible())
            layer->draw(-slide, -0.135f * float(layer->getTop()), 1.0f);
    }
    drawTexts(slide);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void MusicPlayerDrawable::drawTexts(float slide)
{
    if (!m_font)
        return;
    const QString *texts[4] = {&m_artist, &m_album, &m_track1, &m_track2};
    for (int k = 0; k < 4; ++k) {
        const Anchor &a = m_anchors[k];
        glColor4f(1, 1, 1, TextStyles[k].alpha);
        // The font draws Latin-1 bytes; other characters must not reach it as UTF-8 pairs.
        const QByteArray text = texts[k]->toLatin1();
        m_font->layout(TextStyles[k].scale, text.constData(), float(a.x) - slide, float(a.h) + 0.865f * float(a.y),
                       -1.0f, -1.0f);
        m_font->render();
    }
    // Puts back opaque white, since the current colour would otherwise tint and fade later
    // drawing.
    glColor4f(1, 1, 1, 1);
}
