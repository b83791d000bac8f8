#include "menu/MenuPageListItem.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/ClipRect.h"
#include "engine/render/FontPool.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ShaderPool.h"
#include "menu/MenuPageListItemElement.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QtDebug>

#include <cmath>

namespace {
constexpr float DimmedTextAlpha = 0.5882f;
const QString HighlightVertexFile = "data/shaders/listhighlight-vert.glsl";
const QString HighlightFragmentFile = "data/shaders/listhighlight-frag.glsl";
}

MenuPageListItem::MenuPageListItem()
    : m_spacing(0)
    , m_rowHeight(0)
    , m_offset(0.0f)
    , m_contentHeight(0.0f)
    , m_rowXOffset(0)
    , m_rowYOffset(0)
    , m_rowFieldWidth(255)
    , m_rowScale(0.0f)
    , m_speed(0.0f)
    , m_focussedIndex(0)
    , m_selectedIndex(0)
    , m_scrolling(false)
    , m_rowHighlight(true)
    , m_bgFirst(nullptr)
    , m_bgDefault(nullptr)
    , m_bgLast(nullptr)
    , m_gradient(nullptr)
    , m_selectedItem(nullptr)
    , m_focussedItem(nullptr)
    , m_program(nullptr)
    , m_textureClampLocation(-1)
    , m_textureHighlightLocation(-1)
    , m_rowAlphas{15, 20}
{
    setInteractive(true);
}

MenuPageListItem::~MenuPageListItem()
{
    qDeleteAll(m_rows);
}

void MenuPageListItem::initialize()
{
    m_spacing = 3;
    if (m_activeLayer)
        setClipRect(float(m_activeLayer->getLeft()), float(m_activeLayer->getTop()), float(m_activeLayer->getRight()),
                    float(m_activeLayer->getBottom()));
    m_coastTimer.start();
    loadProgram();
}

void MenuPageListItem::setClipRect(float x0, float y0, float x1, float y1)
{
    m_clipRect = std::make_unique<ClipRect>(x0, y0, x1, y1);
}

void MenuPageListItem::loadProgram()
{
    // Every list shares one program, built by the first list that is initialised with GL.
    if (m_program || !QOpenGLContext::currentContext())
        return;
    if (!ShaderPool::shader(HighlightVertexFile))
        ShaderPool::registerShaderFromFile(HighlightVertexFile, HighlightFragmentFile);
    m_program = ShaderPool::shader(HighlightVertexFile);
    if (!m_program)
        return;
    m_textureClampLocation = m_program->uniformLocation("textureClamp");
    m_textureHighlightLocation = m_program->uniformLocation("textureHighlight");
}

bool MenuPageListItem::wantsHover()
{
    return true;
}

void MenuPageListItem::addElement(QString text, QColor color, int emphasised, QColor outline)
{
    auto *row = new MenuPageListItemElement;
    row->setFontName(m_rowFontName);
    row->setText(text);
    row->setColor(color);
    row->setEmphasised(emphasised != 0);
    if (outline.isValid())
        row->setOutlineColor(outline);
    initializeItem(row, int(m_rows.count()));
    row->initialize();
    m_rows.append(row);
    updateContentHeight();
}

void MenuPageListItem::initializeItem(MenuPageListItemElement *row, int index)
{
    if (!m_activeLayer) {
        qWarning("MenuPageListItem::initializeItem: you can't initialize list items elements without initializing "
                 "the pagelist item");
        return;
    }
    row->setIndex(index);
    row->setRowHeight(m_rowHeight);
    row->setRowWidth(m_activeLayer->getWidth());
    row->setRowPosition(0.0f, float(index * (m_spacing + m_rowHeight)));
    row->setRegExp(m_rowRegExp);
    row->setFontXOffset(m_rowXOffset);
    row->setFontYOffset(m_rowYOffset);
    row->setFieldWidth(m_rowFieldWidth);
    row->setScale(m_rowScale);
}

QStringList MenuPageListItem::wrapped(const QString &text) const
{
    BitmapFont *font = FontPool::instance()->get(m_rowFontName.toLocal8Bit().constData());
    if (!font || !m_activeLayer)
        return {text};
    // A row's text starts its offset inside the row; as much room is left at the other end.
    const float width = float(m_activeLayer->getWidth() - 2 * m_rowXOffset);
    QStringList rows;
    QString rest = text;
    while (!rest.isEmpty()) {
        int length = fittingLength(font, m_rowScale, rest, width);
        const int space = rest.lastIndexOf(QLatin1Char(' '), length);
        if (length < rest.size() && space > 0)
            length = space + 1;
        rows << rest.left(length);
        rest = rest.mid(length);
    }
    return rows;
}

int MenuPageListItem::fittingLength(BitmapFont *font, float scale, const QString &text, float width)
{
    int length = 1;
    while (length < text.size()
        && font->layout(scale, text.left(length + 1).toLocal8Bit().constData(), 0.0f, 0.0f, -1.0f, -1.0f) <= width)
        ++length;
    return length;
}

void MenuPageListItem::clear()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    updateContentHeight();
}

QString MenuPageListItem::getElementText(int index) const
{
    return m_rows.at(index)->getText();
}

void MenuPageListItem::setFocussedIndex(int index)
{
    m_focussedIndex = index;
    emit elementFocussed(index);
}

void MenuPageListItem::setElementActive(int index, bool active)
{
    if (index >= 0 && index < m_rows.count())
        m_rows[index]->setActive(active);
}

void MenuPageListItem::setElementFocus(int index, bool focus)
{
    if (index >= 0 && index < m_rows.count())
        m_rows[index]->setFocus(focus);
}

void MenuPageListItem::setRowAlphas(int even, int odd)
{
    m_rowAlphas[0] = even;
    m_rowAlphas[1] = odd;
}

void MenuPageListItem::setBgFirstLayer(PSDLayer *layer)
{
    m_bgFirst = layer;
}

void MenuPageListItem::setBgDefaultLayer(PSDLayer *layer)
{
    m_bgDefault = layer;
}

void MenuPageListItem::setBgLastLayer(PSDLayer *layer)
{
    m_bgLast = layer;
}

void MenuPageListItem::setGradientLayer(PSDLayer *layer)
{
    m_gradient = layer;
}

void MenuPageListItem::setSelectedItemLayer(PSDLayer *layer)
{
    m_selectedItem = layer;
}

void MenuPageListItem::setFocussedItemLayer(PSDLayer *layer)
{
    m_focussedItem = layer;
}

PSDLayer *MenuPageListItem::getBgFirstLayer()
{
    return m_bgFirst;
}

PSDLayer *MenuPageListItem::getBgDefaultLayer()
{
    return m_bgDefault;
}

PSDLayer *MenuPageListItem::getBgLastLayer()
{
    return m_bgLast;
}

PSDLayer *MenuPageListItem::getGradientLayer()
{
    return m_gradient;
}

PSDLayer *MenuPageListItem::getSelectedItemLayer()
{
    return m_selectedItem;
}

PSDLayer *MenuPageListItem::getFocussedItemLayer()
{
    return m_focussedItem;
}

void MenuPageListItem::updateContentHeight()
{
    const int n = int(m_rows.count());
    m_contentHeight = float(n * m_rowHeight + (n - 1) * m_spacing);
}

int MenuPageListItem::getContentHeight()
{
    return int(m_contentHeight);
}

int MenuPageListItem::getZero()
{
    return 0;
}

float MenuPageListItem::areaHeight() const
{
    return m_activeLayer ? float(m_activeLayer->getHeight()) : 0.0f;
}

void MenuPageListItem::animate(float)
{
    const float area = areaHeight();
    const float content = m_contentHeight;
    float step = m_speed * 5.0f;
    if (!m_scrolling)
        step = (std::sin(m_coastTimer.elapsed() * 0.01f) + 1.0f) * 0.5f * m_speed * 5.0f;
    m_offset += step;
    if (m_offset > 0.0f)
        m_offset = 0.0f;
    else if (area > m_offset + content && area <= content)
        m_offset = area - content;
    if (step > 0.0f && step < 0.1f)
        m_speed = 0.0f;
    else if (m_speed != 0.0f)
        // Content exactly as tall as the area has no travel: report the top.
        emit scrollAnimation(area != content ? m_offset / (area - content) : 0.0f);
    if (step > -0.1f && step < 0.0f)
        m_speed = 0.0f;
}

void MenuPageListItem::scrollUp()
{
    m_scrolling = true;
    m_speed = 1.0f;
}

void MenuPageListItem::scrollDown()
{
    m_scrolling = true;
    m_speed = -1.0f;
}

void MenuPageListItem::scrollStop()
{
    m_coastTimer.start();
    m_scrolling = false;
}

void MenuPageListItem::scrollTo(float percent, bool clicked)
{
    m_offset = (areaHeight() - m_contentHeight) * percent;
    if (!clicked)
        emit scrollAnimation(percent);
}

void MenuPageListItem::scrollTo(float percent)
{
    scrollTo(percent, true);
}

int MenuPageListItem::rowAt(int y) const
{
    const int pitch = m_rowHeight + m_spacing;
    // Rows without height cannot be told apart.
    if (pitch == 0 || !m_activeLayer)
        return -1;
    const int index = int(float(y) - float(m_activeLayer->getTop()) - m_offset) / pitch;
    return index;
}

void MenuPageListItem::mouseMoved(int, int y)
{
    if (!m_visible)
        return;
    const int index = rowAt(y);
    if (index < 0 || index >= m_rows.count())
        return;
    m_rows[index]->setFocus(true);
    if (index != m_focussedIndex && m_focussedIndex >= 0 && m_focussedIndex < m_rows.count())
        m_rows[m_focussedIndex]->setFocus(false);
    m_focussedIndex = index;
    emit elementFocussed(index);
}

void MenuPageListItem::mousePressed(int, int y)
{
    const int index = rowAt(y);
    if (index < 0 || index >= m_rows.count())
        return;
    m_rows[index]->setActive(true);
    if (index != m_selectedIndex && m_selectedIndex >= 0 && m_selectedIndex < m_rows.count())
        m_rows[m_selectedIndex]->setActive(false);
    m_selectedIndex = index;
}

int MenuPageListItem::overlayAlpha(int row, int parity) const
{
    const MenuPageListItemElement *element = m_rows.at(row);
    if (!m_rowHighlight)
        return m_rowAlphas[0];
    if (element->isFlashing())
        return int(element->flashValue() * 30.0f + float(m_rowAlphas[parity]));
    if (element->hasFocus() || element->isActive())
        return m_rowAlphas[parity] + 30;
    return m_rowAlphas[parity];
}

void MenuPageListItem::render()
{
    if (!m_visible || !m_activeLayer || !m_clipRect)
        return;
    const float x = float(m_activeLayer->getLeft());
    const float y = float(m_activeLayer->getTop()) + m_offset;
    renderTexts(x, y);
    renderOverlays(x, y);
    GLExtensions::glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
}

void MenuPageListItem::renderTexts(float x, float y)
{
    for (MenuPageListItemElement *row : std::as_const(m_rows)) {
        const bool bright = row->hasFocus() || row->isActive() || row->isEmphasised();
        if (m_clipRect->cull(row->quad(x, y)))
            row->renderText(x, y, bright ? 1.0f : DimmedTextAlpha);
        m_clipRect->disable();
    }
}

void MenuPageListItem::renderOverlays(float x, float y)
{
    const bool shaded = (m_bgFirst || m_bgLast) && m_program;
    if (shaded) {
        // The device keeps track of its own programs; leave it at none while Qt binds this one.
        RenderDevice::instance()->useShader(0);
        m_program->bind();
        m_program->setUniformValue(m_textureClampLocation, 0);
        m_program->setUniformValue(m_textureHighlightLocation, 1);
    }
    const bool clearIsNoOp = !shaded && blendingKeepsClearFragments();
    int parity = 0;
    for (int i = 0; i < m_rows.count(); ++i) {
        MenuPageListItemElement *row = m_rows[i];
        if (m_clipRect->cull(row->quad(x, y))) {
            float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
            bindRowTextures(i, &u0, &v0, &u1, &v1);
            const int alpha = overlayAlpha(i, parity);
            glColor4f(1.0f, 1.0f, 1.0f, float(alpha) / 255.0f);
            // The lounge's rows have no overlay: such a quad would only cost its fragments.
            if (alpha != 0 || !clearIsNoOp)
                drawOverlay(row, x, y, u0, v0, u1, v1);
            if (row->isFlashing() && row->flashValue() < 0.1f)
                row->clearFlash();
        }
        m_clipRect->disable();
        parity = 1 - parity;
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (shaded)
        m_program->release();
}

bool MenuPageListItem::blendingKeepsClearFragments()
{
    const GLenum queries[6] = {GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA, GL_BLEND_SRC_RGB,
                               GL_BLEND_SRC_ALPHA,    GL_BLEND_DST_RGB,       GL_BLEND_DST_ALPHA};
    const GLint wanted[6] = {GL_FUNC_ADD,  GL_FUNC_ADD,           GL_SRC_ALPHA,
                             GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    for (int i = 0; i < 6; ++i) {
        GLint value = 0;
        glGetIntegerv(queries[i], &value);
        if (value != wanted[i])
            return false;
    }
    return glIsEnabled(GL_BLEND);
}

void MenuPageListItem::bindRowTextures(int row, float *u0, float *v0, float *u1, float *v1)
{
    const int n = int(m_rows.count());
    PSDLayer *background = nullptr;
    if (row == 0 && m_bgFirst)
        background = m_bgFirst;
    else if (row == n - 1 && m_bgLast)
        background = m_bgLast;
    else if (row > 0 && row < n - 1 && m_bgDefault)
        background = m_bgDefault;
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, background ? background->textureId() : 0);
    if (background) {
        *u0 = background->uMax();
        *v0 = background->vMax();
    }
    GLExtensions::glActiveTextureARB(GL_TEXTURE1_ARB);
    if (m_selectedItem) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_selectedItem->textureId());
        *u1 = m_selectedItem->uMax();
        *v1 = m_selectedItem->vMax();
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
}

void MenuPageListItem::drawOverlay(const MenuPageListItemElement *row, float x, float y, float u0, float v0, float u1,
                                   float v1)
{
    const Array<Vertex> corners = row->quad(x, y);
    glBegin(GL_QUADS);
    for (int i = 0; i < corners.count(); ++i) {
        const Vertex &c = corners[i];
        GLExtensions::glMultiTexCoord2f(GL_TEXTURE0_ARB, c.u * u0, c.v * v0);
        GLExtensions::glMultiTexCoord2f(GL_TEXTURE1_ARB, c.u * u1, c.v * v1);
        glVertex2f(c.x, c.y);
    }
    glEnd();
}
