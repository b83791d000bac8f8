#pragma once

#include "engine/render/Drawable.h"

#include <QObject>
#include <QString>

#include <memory>

class FrameBuffer;
class Menu;
class MenuPage;
class MenuPageFadeAnimation;

// The menu layer of the window: draws the current page over the background
// page through the window's frame buffer 1, cross-fades pages on request in
// 785 ms and fades the whole menu in and out in 1.6 s. Presses and releases
// are dropped while either runs.
class MenuDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    explicit MenuDrawable(RenderDevice *device);
    ~MenuDrawable() override;

    void initialize() override;
    void paint() override;
    void animate(float t) override;
    void mousePressed(int x, int y, int button) override;
    void mouseMoved(int x, int y) override;
    void mouseReleased(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void setVisible(bool visible) override;

    Menu *getMenu() const { return m_menu.get(); }
    Menu *menu() const { return getMenu(); }
    void announceCurrentPage();
    bool isInputBlocked() const { return m_inputBlocked; }
    float menuAlpha() const { return m_menuAlpha; }
    MenuPageFadeAnimation *fadeInAnimation() const { return m_fadeIn.get(); }
    MenuPageFadeAnimation *fadeOutAnimation() const { return m_fadeOut.get(); }

signals:
    void pageChanged(QString pageName);
    void pageChangeActive(bool active);
    void visible(bool visible);

public slots:
    void pageChangeRequest(QString name);
    void pageChangeFinished();
    void fadeInFinished();
    void fadeOutFinished();

private:
    void fadeStep(float delta);
    void deactivateOtherPages(MenuPage *oldPage, MenuPage *newPage);
    void setUp2D();
    void composite(MenuPage *page, bool ontoClear);
    void drawComposite(FrameBuffer *target, float pageAlpha, bool opaque);
    void renderPage(MenuPage *page);

    std::unique_ptr<Menu> m_menu;
    std::unique_ptr<MenuPageFadeAnimation> m_fadeIn;
    std::unique_ptr<MenuPageFadeAnimation> m_fadeOut;
    bool m_inputBlocked;
    int m_lastMouseX;
    int m_lastMouseY;
    float m_lastAnimateTime;
    bool m_fadingOut;
    bool m_fadingIn;
    float m_menuAlpha;
    bool m_firstAnimateAfterShow;
    int m_program;
    int m_alphaLocation;
};
