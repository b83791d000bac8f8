/*
 * Paints the logo in three layers: the base class's fragments, two layers of a PSD file that sway
 * over them, and a stream of additive sparks. animate() only stores the time and the last step;
 * movement and fading are worked out from these while painting. pageChanged() sets the end times
 * of the fades, and fade() turns them into the opacity that all layers use. The sparks advance
 * inside drawSparkles(), so they stand still whenever paint() leaves early. initialize() must come
 * before painting because it loads the layers and fills the sparks.
 */
#include "game/effects/GameLogoDrawable.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ShaderPool.h"
#include "server/common/Random.h"

#include <QImage>

#include <cmath>
#include <cstring>

unsigned GameLogoDrawable::s_pointSprite = 0;

namespace {

unsigned loadPointSprite(const char *path)
{
    // An unreadable file gives a null image and an empty texture, yet the id returned is still a
    // generated one.
    const QImage image = QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_RGBA8888);
    const GLuint id = GLuint(RenderDevice::instance()->genTexture());
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.isNull() ? nullptr : image.constBits());
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

} // namespace

GameLogoDrawable::GameLogoDrawable(RenderDevice *device, bool visible)
    : SphereFragmentsDrawable(device, visible)
    , m_onMainPage(true)
    , m_dt(0.0f)
    , m_time(0.0f)
    , m_tessalander(nullptr)
    , m_outcast(nullptr)
    , m_fadeInEnd(0.0f)
    , m_fadeOutEnd(0.0f)
    , m_emitter(-3.7f, -3.3f, -12.0f)
    , m_spawnTimesSet(false)
{
}

GameLogoDrawable::~GameLogoDrawable()
{
    for (int i = 0; i < m_layers.count(); ++i)
        delete m_layers[i];
}

void GameLogoDrawable::initialize()
{
    ShaderPool::registerShaderFromFile("data/shaders/simplelight-vert.glsl", "data/shaders/simplelight-frag.glsl");
    m_psd.load("data/logo/logo.psd");
    for (int i = 0; i < m_psd.layerCount(); ++i) {
        PSDLayerRecord *record = m_psd.layer(i);
        auto *layer = new PSDLayer(record, -1.0f, true);
        m_layers.append(layer);
        // These two pointers only borrow from m_layers, which owns every layer; a name that is not
        // found leaves a null that drawWords() skips.
        if (std::strcmp(record->name(), "tessalander") == 0)
            m_tessalander = layer;
        else if (std::strcmp(record->name(), "outcast") == 0)
            m_outcast = layer;
    }
    initializeSparkles();
    SphereFragmentsDrawable::initialize();
}

void GameLogoDrawable::animate(float t)
{
    m_dt = t - m_time;
    m_time = t;
}

void GameLogoDrawable::setVisible(bool visible)
{
    SphereFragmentsDrawable::setVisible(visible);
    // The next drawSparkles() then staggers the sparks anew.
    if (!visible)
        m_spawnTimesSet = false;
}

void GameLogoDrawable::pageChanged(const QString &page)
{
    const bool wasOnMainPage = m_onMainPage;
    m_onMainPage = page == QLatin1String(MainPage);
    // Leaving at time 200 sets the end to 280, so at 220 fade() gives 60 / 80 = 0.75.
    if (wasOnMainPage && !m_onMainPage)
        m_fadeOutEnd = m_time + FadeTime;
    else if (!wasOnMainPage && m_onMainPage)
        m_fadeInEnd = m_time + FadeTime;
}

float GameLogoDrawable::fade() const
{
    // The fade-in is asked first, so it wins while both end times lie ahead.
    if (m_time < m_fadeInEnd)
        return 1.0f - (m_fadeInEnd - m_time) / FadeTime;
    if (m_time < m_fadeOutEnd)
        return (m_fadeOutEnd - m_time) / FadeTime;
    return m_onMainPage ? 1.0f : 0.0f;
}

void GameLogoDrawable::initializeSparkles()
{
    if (!s_pointSprite)
        s_pointSprite = loadPointSprite("data/logo/pointsprite.png");
    m_emitter = Vector(-3.7f, -3.3f, -12.0f);
    // This reseeds the generator that all users of Random share.
    Random::seed(quint32(int(m_time * 1000.0f)));
    for (LogoSparkle &sparkle : m_sparkles)
        respawn(sparkle);
}

void GameLogoDrawable::respawn(LogoSparkle &sparkle) const
{
    int r[5];
    // Drawing in a loop fixes which number goes where: three to the position, two to the velocity.
    // The velocity's x and y fall between -0.745 and -0.25. The spawn time is left to the caller.
    for (int &draw : r)
        draw = Random::next() % 100;
    sparkle.size = 0.06f;
    sparkle.age = 0.0f;
    sparkle.position = m_emitter + Vector(0.002f * r[0], 0.002f * r[1], 0.002f * r[2] - 0.2f);
    sparkle.velocity = Vector(-1.0f - (0.005f * r[3] - 0.75f), -1.0f - (0.005f * r[4] - 0.75f), -12.0f);
    sparkle.speedFactor = 1.0f;
}

void GameLogoDrawable::paint()
{
    const float opacity = fade();
    setOpacity(opacity);
    if (!(opacity > 0.0f))
        return;
    SphereFragmentsDrawable::paint();
    glColor4f(1, 1, 1, 1);
    drawWords();
    drawSparkles();
    // drawWords() and drawSparkles() leave blending on and depth off, so the usual state is put
    // back here for whatever is drawn next.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GameLogoDrawable::drawWords()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel of the PSD, with y growing downwards. The first word thus sways 20
    // pixels to either side and between 15 and 45 down.
    glOrtho(0, m_psd.width(), m_psd.height(), 0, 300, -300);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    m_device->useShader(0);
    const float opacity = this->opacity();
    if (m_tessalander)
        m_tessalander->draw(20.0f * std::cos(0.03f * m_time), 15.0f * std::sin(0.04f * m_time) + 30.0f, opacity);
    if (m_outcast)
        m_outcast->draw(30.0f * std::cos(0.03f * m_time), 25.0f * std::sin(0.04f * m_time) + 30.0f, opacity);
}

void GameLogoDrawable::drawSparkles()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Left and right as well as bottom and top are swapped, which turns the picture by half a
    // turn. The emitter at (-3.7, -3.3) therefore appears right of and above the middle, and
    // negative velocities carry the sparks further right and up.
    glFrustum(0.0888889, -0.0888889, 0.05, -0.05, 0.1, 5000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    m_device->useShader(0);
    if (!m_spawnTimesSet) {
        // Start times are spread over 0 to 99.9 time units, so the sparks do not all leave at
        // once.
        for (LogoSparkle &sparkle : m_sparkles)
            sparkle.spawnTime = m_time + float(Random::next() % 1000) * 0.1f;
        m_spawnTimesSet = true;
    }
    const float f = fade();
    glBindTexture(GL_TEXTURE_2D, s_pointSprite);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    for (LogoSparkle &sparkle : m_sparkles) {
        if (m_time < sparkle.spawnTime)
            continue;
        // From 0.06 at 0.0015 per time unit, a spark lasts about 33 units before it is sent back
        // to the emitter.
        if (sparkle.size < 0.01f) {
            respawn(sparkle);
            sparkle.spawnTime = m_time + float(Random::next() % 1000) * 0.1f;
        }
        sparkle.velocity.y -= m_dt * 0.02f;
        sparkle.age += m_dt * 0.02f;
        sparkle.size -= m_dt * 0.0015f;
        if (!(f > 0.0f))
            continue;
        const Vector p = sparkle.position + sparkle.velocity * (sparkle.speedFactor * sparkle.age);
        // The blend adds colours and ignores alpha, so the fade shrinks the quads instead of
        // making them clearer.
        const float s = sparkle.size * f;
        glTexCoord2f(0, 0);
        glVertex3f(p.x - s, p.y - s, -12.0f);
        glTexCoord2f(1, 0);
        glVertex3f(p.x + s, p.y - s, -12.0f);
        glTexCoord2f(1, 1);
        glVertex3f(p.x + s, p.y + s, -12.0f);
        glTexCoord2f(0, 1);
        glVertex3f(p.x - s, p.y + s, -12.0f);
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
}
