#include "menu/MenuDrawable.h"

#include "engine/core/Matrix.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/MainDrawable.h"
#include "engine/render/RenderDevice.h"
#include "menu/Menu.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageFadeAnimation.h"
#include "menu/MenuPageItem.h"

#include <QKeyEvent>
#include <QtDebug>

#include <GL/gl.h>

namespace {
// A page without its PSD file still projects the virtual screen.
constexpr int VirtualWidth = 1920;
constexpr int VirtualHeight = 1080;

// Opaque and texel for pixel into a plain byte target, the composite's program
// writes the texels' colours at alpha one, with nothing masked or cut away.
bool copiesComposite(const FrameBuffer &target)
{
    const FrameBuffer *bound = FrameBuffer::current();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    const auto plain = [](const FrameBuffer &buffer) {
        return buffer.samples() == 1 && !(buffer.flags() & FrameBufferFloat);
    };
    // The alpha is cleared over the whole bound target, so it must be the viewport.
    return bound && plain(*bound) && plain(target) && viewport[0] == 0 && viewport[1] == 0
           && viewport[2] == target.width() && viewport[3] == target.height() && bound->width() == target.width()
           && bound->height() == target.height() && mask[0] && mask[1] && mask[2] && mask[3]
           && !glIsEnabled(GL_SCISSOR_TEST);
}

// The alpha the composite's program writes, over the whole bound target.
void setOpaqueAlpha()
{
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
}

// The driver copies a framebuffer for a fraction of what a textured pass over
// the whole window costs it.
void copyOpaque(FrameBuffer *target)
{
    target->copyToBound();
    setOpaqueAlpha();
}
} // namespace

MenuDrawable::MenuDrawable(RenderDevice *device)
    : QObject(nullptr)
    , Drawable(device, false)
    , m_menu(std::make_unique<Menu>())
    , m_inputBlocked(false)
    , m_lastMouseX(0)
    , m_lastMouseY(0)
    , m_lastAnimateTime(0.0f)
    , m_fadingOut(false)
    , m_fadingIn(false)
    , m_menuAlpha(0.0f)
    , m_firstAnimateAfterShow(false)
    , m_program(0)
    , m_alphaLocation(-1)
{
    // The documents decode while the drawables made before the menu initialise.
    m_menu->readPages();
}

MenuDrawable::~MenuDrawable() = default;

void MenuDrawable::initialize()
{
    m_menu->loadPages();
    m_fadeIn = std::make_unique<MenuPageFadeAnimation>();
    m_fadeIn->setFadeIn(true);
    m_fadeIn->initialize();
    m_fadeOut = std::make_unique<MenuPageFadeAnimation>();
    m_fadeOut->setFadeIn(false);
    m_fadeOut->initialize();
    m_program = m_device->loadShader("texalphaignore-vert.glsl", "texalphaignore-frag.glsl");
    m_alphaLocation = m_device->uniformLocation("alpha");
    m_device->useShader(0);
}

void MenuDrawable::announceCurrentPage()
{
    if (MenuPage *page = m_menu->getCurrentPage())
        emit pageChanged(page->getName());
}

void MenuDrawable::pageChangeRequest(QString name)
{
    MenuPage *oldPage = m_menu->getCurrentPage();
    MenuPage *newPage = m_menu->getPageByName(name);
    if (!oldPage || !newPage || !m_fadeIn) {
        qDebug("MenuDrawable::pageChangeRequest: no page to change to '%s'", qPrintable(name));
        return;
    }
    m_inputBlocked = true;
    m_menu->setCurrentPage(newPage);
    deactivateOtherPages(oldPage, newPage);
    oldPage->setAnimation(m_fadeOut.get());
    newPage->setAnimation(m_fadeIn.get());
    m_fadeIn->disconnect();
    m_fadeOut->disconnect();
    connect(m_fadeOut.get(), &MenuPageAnimation::stopped, oldPage, &MenuPage::deactivate);
    connect(m_fadeOut.get(), &MenuPageAnimation::stopped, oldPage, &MenuPage::resetAnimation);
    connect(m_fadeIn.get(), &MenuPageAnimation::stopped, newPage, &MenuPage::resetAnimation);
    connect(m_fadeIn.get(), &MenuPageAnimation::stopped, this, &MenuDrawable::pageChangeFinished);
    newPage->setActive(true);
    m_fadeIn->start();
    m_fadeOut->start();
    oldPage->unFocusAllItems();
    emit pageChanged(name);
    emit pageChangeActive(true);
}

// A page still fading from an earlier change would stay shown for good.
void MenuDrawable::deactivateOtherPages(MenuPage *oldPage, MenuPage *newPage)
{
    for (MenuPage *page : std::as_const(*m_menu)) {
        if (page != oldPage && page != newPage && page->isActive()) {
            page->deactivate();
            page->resetAnimation();
        }
    }
}

void MenuDrawable::pageChangeFinished()
{
    m_inputBlocked = false;
    emit pageChangeActive(false);
    mouseMoved(m_lastMouseX, m_lastMouseY);
}

void MenuDrawable::fadeInFinished()
{
    Drawable::setVisible(true);
    emit visible(true);
}

void MenuDrawable::fadeOutFinished()
{
    Drawable::setVisible(false);
    emit visible(false);
}

void MenuDrawable::setVisible(bool show)
{
    if (show && m_fadingOut) {
        // Back from where the fade-out has got to.
        m_fadingOut = false;
        m_fadingIn = true;
        return;
    }
    if (show == isVisible())
        return;
    m_inputBlocked = true;
    if (show) {
        m_firstAnimateAfterShow = true;
        Drawable::setVisible(true);
        m_fadingIn = true;
        m_menuAlpha = 0.0f;
    } else {
        m_fadingIn = false;
        m_fadingOut = true;
        m_menuAlpha = 1.0f;
    }
}

void MenuDrawable::fadeStep(float delta)
{
    const float a = 0.01f * delta;
    if (m_fadingOut) {
        m_menuAlpha -= a;
        if (m_menuAlpha <= 0.0f) {
            m_menuAlpha = 0.0f;
            m_fadingOut = false;
            Drawable::setVisible(false);
            m_inputBlocked = false;
            emit visible(false);
        }
    } else if (m_fadingIn) {
        m_menuAlpha += a;
        if (m_menuAlpha >= 1.0f) {
            m_menuAlpha = 1.0f;
            m_fadingIn = false;
            m_inputBlocked = false;
            emit visible(true);
        }
    }
}

void MenuDrawable::animate(float t)
{
    if (t == m_lastAnimateTime)
        return;
    float delta = t - m_lastAnimateTime;
    if (m_firstAnimateAfterShow) {
        delta = 0.0f;
        m_firstAnimateAfterShow = false;
    }
    m_lastAnimateTime = t;
    for (MenuPage *page : std::as_const(*m_menu)) {
        if (!page->isActive())
            continue;
        for (MenuPageItem *item : page->items())
            item->animate(t);
    }
    fadeStep(delta);
}

void MenuDrawable::setUp2D()
{
    Matrix projection;
    if (MenuPage *page = m_menu->getCurrentPage()) {
        const int w = page->width() > 0 ? page->width() : VirtualWidth;
        const int h = page->height() > 0 ? page->height() : VirtualHeight;
        projection.makeOrtho(0.0f, float(w), float(h), 0.0f, -1.0f, 1.0f);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
}

void MenuDrawable::paint()
{
    setUp2D();
    const MainDrawable *window = MainDrawable::instance();
    // The first drawable of a frame finds the frame's clear bound, as the page's target starts.
    bool ontoClear = window && window->paintsFirst(this);
    for (MenuPage *page : std::as_const(*m_menu)) {
        if (page->isActive()) {
            composite(page, ontoClear);
            ontoClear = false;
        }
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void MenuDrawable::composite(MenuPage *page, bool ontoClear)
{
    // The step may end the animation and detach it from the page; its alpha still counts.
    MenuPageAnimation *animation = page->animation();
    if (animation)
        animation->animate();
    auto *fade = qobject_cast<MenuPageFadeAnimation *>(animation);
    const float pageAlpha = fade ? fade->getAlpha() : 1.0f;
    MainDrawable *window = MainDrawable::instance();
    FrameBuffer *target = window ? window->frameBuffer(1) : nullptr;
    if (!target)
        return;
    // At full alpha blending gives the composite's own colours, without reading what is under it.
    const bool opaque = pageAlpha >= 1.0f && m_menuAlpha >= 1.0f;
    if (opaque && ontoClear && copiesComposite(*target)) {
        // Drawn where its copy would go, the page takes the same steps from the same clear.
        renderPage(page);
        setOpaqueAlpha();
        return;
    }
    FrameBuffer::push(nullptr);
    target->bind();
    m_device->clear();
    renderPage(page);
    target->release();
    FrameBuffer::pop();
    if (opaque && copiesComposite(*target))
        copyOpaque(target);
    else
        drawComposite(target, pageAlpha, opaque);
}

void MenuDrawable::drawComposite(FrameBuffer *target, float pageAlpha, bool opaque)
{
    m_device->useShader(m_program);
    m_device->setUniform1f(m_alphaLocation, m_menuAlpha);
    if (opaque)
        glDisable(GL_BLEND);
    target->drawFullscreen(pageAlpha);
    if (opaque)
        glEnable(GL_BLEND);
    m_device->useShader(0);
}

void MenuDrawable::renderPage(MenuPage *page)
{
    MenuPage *background = m_menu->getBackground();
    // Under a page that paints over all of it, nothing of the background page shows.
    if (background && background != page && !page->hidesWhatIsUnder()) {
        background->render();
        // The background goes to the driver before the page is drawn over it:
        // a driver rasterizing on threads of its own fills its full-window
        // layers while it takes in the page's many small items.
        glFlush();
    }
    page->render();
}

void MenuDrawable::mousePressed(int x, int y, int)
{
    if (!m_inputBlocked)
        m_menu->mousePressed(x, y);
}

void MenuDrawable::mouseMoved(int x, int y)
{
    m_lastMouseX = x;
    m_lastMouseY = y;
    m_menu->mouseMoved(x, y);
}

void MenuDrawable::mouseReleased(QMouseEvent *)
{
    if (!m_inputBlocked)
        m_menu->mouseReleased();
}

void MenuDrawable::keyPressEvent(QKeyEvent *event)
{
    m_menu->keyPressed(event->key(), event->text());
}
