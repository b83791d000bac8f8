/*
 * Queues help notices and shows them one at a time as a bubble that slides in, rests and slides
 * out. showHelp puts elements into m_queue, which owns them, and only the first one can be on
 * screen. paint first lets updateHelpItems drop or start heads, then draws the head by the time on
 * m_clock, which startHead restarts. initialize has to find the layers and the font beforehand; a
 * part whose layer is missing is left out.
 */
#include "game/overlays/GameHelpDrawable.h"

#include "audio/SoundManager.h"
#include "client/base/HelpElement.h"
#include "client/base/HelpManager.h"
#include "engine/core/FileStream.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/PSDLayer.h"
#include "game/overlays/Overlay2D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float HalfPi = 1.57079632679f;
const char *const SearchDir = "data/errorhandler";

} // namespace

GameHelpDrawable::GameHelpDrawable(RenderDevice *device)
    : Drawable(device, false)
{
    // showHelp is overloaded, so qOverload has to name the five-argument form that takes the
    // signal.
    connect(HelpManager::instance(), &HelpManager::messageAdded, this,
            qOverload<const QString &, const QString &, Constants::HelpSeverity, Constants::HelpLocation, int>(
                &GameHelpDrawable::showHelp));
}

GameHelpDrawable::~GameHelpDrawable()
{
    qDeleteAll(m_queue);
}

void GameHelpDrawable::showHelp(const QString &page, const QString &message, Constants::HelpSeverity severity,
                                Constants::HelpLocation location, int delay)
{
    qDebug("GameHelpDrawable::showHelp: %s", qPrintable(message));
    HelpElement *element = new HelpElement(page, message, severity, location, delay);
    // Only delayed information waits its turn at the end. Anything else jumps ahead: with A on
    // screen and B waiting, an error makes the queue A, error, B.
    if (severity == Constants::SeverityInformation && delay != 0) {
        m_queue.append(element);
        return;
    }
    // Urgent notices go first, but the bubble on screen finishes its time.
    const bool headShown = !m_queue.isEmpty() && m_queue.first()->isShown();
    m_queue.insert(headShown ? 1 : 0, element);
}

void GameHelpDrawable::showHelp(const QString &page, const QString &message, Constants::HelpSeverity severity,
                                Constants::HelpLocation location)
{
    // A delay of 0 makes even plain information urgent.
    showHelp(page, message, severity, location, 0);
}

void GameHelpDrawable::pageChanged(const QString &page)
{
    m_currentPage = page;
}

void GameHelpDrawable::setHeld(bool held)
{
    m_held = held;
}

void GameHelpDrawable::updateHelpItems()
{
    // Ends because each true result has removed one element.
    while (advanceHead()) {
    }
}

// Handles one step for the head. A head for another page is deleted, not passed over, even if it
// never showed. One that is still waiting out its delay holds up everything behind it.
bool GameHelpDrawable::advanceHead()
{
    if (m_queue.isEmpty())
        return false;
    HelpElement *head = m_queue.first();
    // A bubble on screen goes with its page, so it never covers the next one.
    if (head->isShown()) {
        if (!head->isFinished() && isOnItsPage(head))
            return false;
        delete m_queue.takeFirst();
        return true;
    }
    if (isOnItsPage(head)) {
        // The delay begins only once the element is the head and its page is open; the
        // isDelayStarted test keeps later frames from starting it again.
        if (head->isReady()) {
            if (!m_held)
                startHead(head);
        } else if (!head->isDelayStarted()) {
            head->start();
        }
        return false;
    }
    delete m_queue.takeFirst();
    return true;
}

bool GameHelpDrawable::isOnItsPage(const HelpElement *element) const
{
    // An empty page name fits every page.
    return element->page().isEmpty() || element->page().compare(m_currentPage, Qt::CaseInsensitive) == 0;
}

void GameHelpDrawable::startHead(HelpElement *element)
{
    element->show();
    if (element->severity() == Constants::SeverityError)
        SoundManager::instance()->playSoundError();
    else
        SoundManager::instance()->playSoundInfo();
    // Restarted together with show, so that the drawing measures its slide from the same moment.
    m_clock.start();
    m_minimumTime = float(HelpElement::minimumTime());
    m_fadeInTime = float(HelpElement::fadeInTime());
    m_fadeOutTime = float(HelpElement::fadeOutTime());
    m_shownTime = float(HelpElement::shownTime());
}

// Posts through HelpManager; the empty page lets the bubble appear on whichever page is current.
void GameHelpDrawable::unitTest1()
{
    qDebug("GameHelpDrawable::unitTest1");
    HelpManager::instance()->addMessage(QString(), "This is a test;of the help bubbles;with three lines",
                                        Constants::SeverityError, Constants::LocationTopRight, 0);
}

void GameHelpDrawable::initialize()
{
    // The extra search path is in force only while the document and the font are fetched.
    FileStream::addSearchPath(SearchDir);
    if (!m_document.load("data/errorhandler/errorhandler.psd"))
        qWarning("GameHelpDrawable::initialize: cannot load data/errorhandler/errorhandler.psd");
    const struct {
        const char *name;
        PSDLayer **slot;
    } named[] = {
        {"icon_info", &m_iconInfo},
        {"sprite_info", &m_spriteInfo},
        {"icon_error", &m_iconError},
        {"sprite_error", &m_spriteError},
        {"label_error_title", &m_labelErrorTitle},
        {"error_bubble", &m_errorBubble},
        {"text_offset_title", &m_textOffsetTitle},
        {"text_offset_1", &m_textOffset1},
        {"text_offset_2", &m_textOffset2},
        {"text_offset_3", &m_textOffset3},
    };
    for (const auto &entry : named)
        *entry.slot = m_document.find(entry.name);
    m_font = FontPool::instance()->get("default");
    FileStream::removeSearchPath(SearchDir);
}

// With times 1000, 6000 and 1000, t = 500 gives the sine of 45 degrees, 0.71, t = 4000 gives 1 and
// t = 7500 gives 0.71 again. Past 8000 min holds the result at about 0.
float GameHelpDrawable::slide(float t, float fadeIn, float shown, float fadeOut)
{
    if (t <= fadeIn)
        return std::sin(std::min(1.0f, t / fadeIn) * HalfPi);
    if (t > fadeIn + shown)
        return std::cos(std::min(1.0f, (t - shown - fadeIn) / fadeOut) * HalfPi);
    return 1.0f;
}

float GameHelpDrawable::bodyX(float t, float w, bool right)
{
    if (!right)
        return 0.0f;
    // A body 400 wide goes from 1920, just off the right edge, to 1520 when fully in.
    return 1920.0f - w * slide(t, float(HelpElement::fadeInTime()), float(HelpElement::shownTime()),
                               float(HelpElement::fadeOutTime()));
}

void GameHelpDrawable::paint()
{
    // Comes first, so that a bubble whose time is up is gone before anything is drawn.
    updateHelpItems();
    // Only a bubble whose time has started is on screen.
    if (m_queue.isEmpty() || !m_queue.first()->isShown())
        return;
    Overlay2D::begin(1920.0f, 1080.0f);
    drawBubble(m_queue.first());
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    Overlay2D::end();
}

void GameHelpDrawable::drawBubble(const HelpElement *element)
{
    const float t = m_clock.elapsed();
    const float k = slide(t, m_fadeInTime, m_shownTime, m_fadeOutTime);
    const int location = element->location();
    const bool right = location == Constants::LocationTopRight || location == Constants::LocationBottomRight;
    const bool top = location == Constants::LocationTopLeft || location == Constants::LocationTopRight;
    const float baseY = top ? 100.0f : 980.0f;
    const bool error = element->severity() == Constants::SeverityError;
    const PSDLayer *body = error ? m_spriteError : m_spriteInfo;
    // The bubble slides as one piece, its frame, icon and texts on its body:
    // a body never shows without them.
    const float w = float(body ? body->getWidth() : m_document.width());
    // Only right-hand bubbles slide: w = 400 and k = 0.71 leave dx = 116, while a left one stands
    // in its place at once.
    const float dx = right ? w * (1.0f - k) : 0.0f;
    if (body)
        drawQuad(body, (right ? 1920.0f - w : 0.0f) + dx, baseY, w, float(body->getHeight()), 1.0f, 1.0f);
    // The other layers' offsets count from the document's corner, so their base uses the
    // document's width, not the body's.
    const float baseX = (right ? 1920.0f - float(m_document.width()) : 0.0f) + dx;
    drawFrame(element, wobble(t), baseX, baseY);
    drawTexts(element, baseX, baseY);
}

float GameHelpDrawable::wobble(float t) const
{
    if (t <= m_fadeInTime)
        return 0.0f;
    const float s = std::min(1.0f, (t - m_fadeInTime) / m_minimumTime);
    // The growth is 0.06 as s leaves 0 and reaches 0 at s = 1. The last factor lies between -0.175
    // and 0.575, so the frame can also shrink a little.
    return 0.3f * (1.0f - s) * (((0.75f * std::sin(50.0f * s) + 1.0f) * 0.5f) - 0.3f);
}

void GameHelpDrawable::drawFrame(const HelpElement *element, float g, float baseX, float baseY)
{
    const bool error = element->severity() == Constants::SeverityError;
    for (const PSDLayer *layer : {m_errorBubble, error ? m_iconError : m_iconInfo}) {
        if (!layer)
            continue;
        const float w = float(layer->getWidth());
        const float h = float(layer->getHeight());
        // g applies to each side: 0.06 makes a layer 100 wide 112 wide about the same centre.
        drawQuad(layer, baseX + float(layer->getLeft()), baseY + float(layer->getTop()), w, h, g * w, g * h);
    }
}

void GameHelpDrawable::drawTexts(const HelpElement *element, float baseX, float baseY)
{
    if (!m_font)
        return;
    const bool error = element->severity() == Constants::SeverityError;
    if (m_textOffsetTitle) {
        if (error)
            glColor4f(0.369f, 0.0f, 0.0f, 1.0f);
        else
            glColor4f(0.055f, 0.365f, 0.514f, 1.0f);
        m_font->layout(0.15f, error ? "Error" : "Information", baseX + float(m_textOffsetTitle->getLeft()),
                       baseY + float(m_textOffsetTitle->getTop()), -1.0f, -1.0f);
        m_font->render();
    }
    if (!m_textOffset1 || !m_textOffset2 || !m_textOffset3)
        return;
    const QStringList parts = element->message().split(';');
    const float top2 = float(m_textOffset2->getTop());
    const float top3 = float(m_textOffset3->getTop());
    // Each line takes its height from the layer after its own, and the third continues the
    // spacing: tops of 40 and 70 give 40, 70 and 100.
    const struct {
        float x;
        float y;
    } places[3] = {
        {float(m_textOffset1->getLeft()), top2},
        {float(m_textOffset2->getLeft()), top3},
        {float(m_textOffset3->getLeft()), top3 + (top3 - top2)},
    };
    glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
    // Parts after the third are not shown.
    for (int line = 0; line < 3 && line < parts.size(); ++line) {
        m_font->layout(0.1f, parts[line].toLatin1().constData(), baseX + places[line].x, baseY + places[line].y,
                       -1.0f, -1.0f);
        m_font->render();
    }
}

void GameHelpDrawable::drawQuad(const PSDLayer *layer, float x, float y, float w, float h, float gx, float gy)
{
    glBindTexture(GL_TEXTURE_2D, layer->textureId());
    // Text drawn earlier leaves its colour set, which would tint the texture.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Counter-clockwise on screen, so that culling keeps it.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x - gx, y - gy);
    glTexCoord2f(0.0f, layer->vMax());
    glVertex2f(x - gx, y + h + gy);
    glTexCoord2f(layer->uMax(), layer->vMax());
    glVertex2f(x + w + gx, y + h + gy);
    glTexCoord2f(layer->uMax(), 0.0f);
    glVertex2f(x + w + gx, y - gy);
    glEnd();
}
