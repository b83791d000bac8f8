#pragma once

#include "engine/image/PSD.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class MenuPageAnimation;
class MenuPageItem;
class PSDLayer;
class QSettings;

// One menu screen: a layered PSD file whose layer names decide its controls,
// configured from its group of "data/menus/menu.ini". It routes the mouse,
// keys and paste of the current screen to its items, keeps the keyboard
// focus and reports what the user did, named by its PSD path.
class MenuPage : public QObject, public PSD
{
    Q_OBJECT

public:
    explicit MenuPage(QObject *parent = nullptr);
    ~MenuPage() override;

    void setKey(const QString &key) { m_key = key; }
    QString key() const { return m_key; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    // Reads the PSD file alone, touching nothing but this page: any thread may
    // call it, before load.
    void readDocument();
    // False once its file was missing or could not be read.
    bool isReadable() const { return m_readable; }
    void load();
    QString getName() const { return m_fileName; }
    // Null for a name no item has.
    MenuPageItem *getItemByName(const QString &name) const;
    const QList<MenuPageItem *> &items() const { return m_items; }
    // Its first item paints over whatever was drawn before the page.
    bool hidesWhatIsUnder() const;
    const QList<PSDLayer *> &layers() const { return m_layers; }
    MenuPageItem *focusedItem() const { return m_focusedItem; }

    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    void setAnimation(MenuPageAnimation *animation) { m_animation = animation; }
    MenuPageAnimation *animation() const { return m_animation; }

    // The name of the layer an item shows now; empty when it shows none.
    static QString currentLayerName(MenuPageItem *item);

signals:
    void actionRequest(QString page, QString actionRequest);
    void actionKeyPressed(QString page, QString itemName, int key);
    void layerFocussed(QString page, QString itemName);

public slots:
    void mouseMoved(int x, int y);
    void mousePressed(int x, int y);
    void paste(QString text);
    void mouseReleased();
    void keyPressed(int key, QString text);
    void deactivate();
    void resetAnimation();
    void unFocusAllItems();
    void render();
    void actionRequestFromItem(QString actionRequest);

private:
    friend class MenuPageBuilder;

    void loadLayers();
    void createItems();
    void focusDefaultItem();
    void readTabIndices();
    void tabPressed();
    void appendItem(MenuPageItem *item) { m_items.append(item); }
    void registerItem(const QString &name, MenuPageItem *item) { m_itemsByName.insert(name, item); }
    static bool isHit(MenuPageItem *item, int x, int y);
    QList<MenuPageItem *> hitItems(int x, int y) const;

    QList<MenuPageItem *> m_items;
    QMap<QString, MenuPageItem *> m_itemsByName;
    QList<PSDLayer *> m_layers;
    QString m_key;
    QString m_fileName;
    std::unique_ptr<QSettings> m_settings;
    MenuPageItem *m_focusedItem;
    MenuPageAnimation *m_animation;
    bool m_active;
    bool m_documentRead;
    bool m_readable;
};
