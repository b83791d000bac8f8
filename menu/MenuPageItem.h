#pragma once

#include <QObject>
#include <QString>

class PSDLayer;
class PSDLayerRecord;

// A control of a menu page. It shows one of two layer quads of its page: the
// active one while the pointer is over it (focus), the inactive one otherwise.
// The base is a plain, non-interactive picture; the page routes input through
// the virtual operations. The quads belong to the page.
class MenuPageItem : public QObject
{
    Q_OBJECT

public:
    explicit MenuPageItem(QObject *parent = nullptr);

    virtual void setActiveLayer(PSDLayer *layer);
    virtual void setInactiveLayer(PSDLayer *layer);
    virtual PSDLayer *getCurrentLayer();
    virtual PSDLayerRecord *getCurrentLayerRecord();
    virtual PSDLayer *getActiveLayer();
    virtual PSDLayer *getInactiveLayer();
    virtual void initialize();
    virtual void render();
    // True when the next render paints every pixel of the viewport opaquely.
    virtual bool hidesWhatIsUnder() const;
    virtual bool capturesClick();
    virtual bool wantsHover();
    virtual bool wantsDrag();
    virtual bool emitsActionOnClick();
    virtual void mouseMoved(int x, int y);
    virtual void mousePressed(int x, int y);
    virtual void mouseReleased();

    bool isVisible() const { return m_visible; }
    void setInteractive(bool interactive) { m_interactive = interactive; }
    bool isInteractive() const { return m_interactive; }
    bool isActive() const { return m_active; }
    bool hasFocus() const { return m_focus; }
    void setActionName(const QString &name) { m_actionName = name; }
    QString actionName() const { return m_actionName; }
    void setTabIndex(int index) { m_tabIndex = index; }
    int tabIndex() const { return m_tabIndex; }

signals:
    void action(QString actionName);
    void signalMouseReleased();

public slots:
    void setVisible(bool visible);
    virtual void setActive(bool active);
    virtual void setFocus(bool focus);
    virtual void activated();
    virtual void deactivated();
    virtual void keyPressed(int key, QString text);
    virtual void paste(QString text);
    virtual void animate(float time);

protected:
    QString m_actionName;
    PSDLayer *m_activeLayer;
    PSDLayer *m_inactiveLayer;
    bool m_focus;
    bool m_interactive;
    bool m_active;
    bool m_visible;
    int m_tabIndex;
};
