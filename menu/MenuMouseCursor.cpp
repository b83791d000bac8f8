/*
 * Draws the menu pointer in a fixed 1920 by 1080 space, y growing downwards. initialize has to run
 * before paint, as it builds the quads; a layer the file lacks leaves its quad null and is skipped
 * when drawing. The mouse handlers and animate only note position, press time and angle, which
 * paint turns into arrow, flash and busy sign, in that order.
 */
#include "menu/MenuMouseCursor.h"

#include "engine/core/Matrix.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/RenderDevice.h"

#include <GL/gl.h>

#include <algorithm>

MenuMouseCursor::MenuMouseCursor(RenderDevice *device, bool visible)
    : QObject(nullptr)
    , Drawable(device, visible)
    , m_path("data/cursors/cursor_small.psd")
    , m_busyX(0)
    , m_busyY(0)
    , m_x(0)
    , m_y(0)
    , m_scale(1.0f)
    , m_busy(false)
    , m_spinAngle(0.0f)
{
}

MenuMouseCursor::~MenuMouseCursor() = default;

void MenuMouseCursor::initialize()
{
    m_psd.load(m_path.toLocal8Bit().constData());
    if (PSDLayerRecord *record = m_psd.findLayer("default"))
        m_arrow = std::make_unique<PSDLayer>(record, -1.0f, true);
    if (PSDLayerRecord *record = m_psd.findLayer("clicked"))
        m_click = std::make_unique<PSDLayer>(record, -1.0f, true);
    if (PSDLayerRecord *record = m_psd.findLayer("busy")) {
        // The offset is kept before the record moves to the origin, where drawBusy needs the quad
        // to turn it about its own centre.
        m_busyX = record->left;
        m_busyY = record->top;
        record->setLeft(0);
        record->setTop(0);
        m_busyLayer = std::make_unique<PSDLayer>(record, -1.0f, true);
    }
}

void MenuMouseCursor::setBusy(bool busy)
{
    m_busy = busy;
}

void MenuMouseCursor::mouseMoved(int x, int y)
{
    m_x = x;
    m_y = y;
}

void MenuMouseCursor::mousePressed(int, int, int)
{
    m_clickTimer.start();
}

void MenuMouseCursor::mouseReleased(QMouseEvent *)
{
}

void MenuMouseCursor::animate(float t)
{
    m_spinAngle = t;
}

float MenuMouseCursor::clickAlpha() const
{
    if (!m_click)
        return 0.0f;
    // Falls in a straight line: 100 ms after a press k is 200 and the factor 0.006 times the
    // layer's opacity; from 300 ms on it is 0.
    const int k = 300 - int(m_clickTimer.elapsed());
    return m_click->getOpacity() * float(std::max(k, 0)) * 0.00003f;
}

void MenuMouseCursor::paint()
{
    Matrix projection;
    projection.makeOrtho(0.0f, 1920.0f, 1080.0f, 0.0f, -1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    m_device->useShader(0);
    if (m_arrow)
        m_arrow->draw(float(m_x), float(m_y), 1.0f);
    const float alpha = clickAlpha();
    // A positive alpha implies m_click exists, since clickAlpha gives 0 without it.
    if (alpha > 0.0f)
        m_click->draw(float(m_x), float(m_y), alpha);
    if (m_busy && m_busyLayer)
        drawBusy();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void MenuMouseCursor::drawBusy()
{
    const float w = float(m_busyLayer->getWidth());
    const float h = float(m_busyLayer->getHeight());
    glPushMatrix();
    // OpenGL applies the last call first: the quad is centred on the origin, turned, then moved. A
    // 32 by 32 layer at (20, 10) with the pointer at (100, 100) turns about (136, 126).
    glTranslatef(w / 2.0f, h / 2.0f, 0.0f);
    glTranslatef(float(m_busyX), float(m_busyY), 0.0f);
    glScalef(m_scale, m_scale, m_scale);
    glTranslatef(float(m_x), float(m_y), 0.0f);
    glRotatef(m_spinAngle, 0.0f, 0.0f, 1.0f);
    glTranslatef(-w / 2.0f, -h / 2.0f, 0.0f);
    m_busyLayer->draw(0.0f, 0.0f, 1.0f);
    glPopMatrix();
}
