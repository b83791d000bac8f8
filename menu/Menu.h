#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <future>
#include <memory>
#include <vector>

class MenuPage;
class MenuWorkflow;
class QSettings;

// The menu pages listed in the [pages] group of "data/menus/menu.ini", in key
// order with the background page last, and the current one, which receives
// the input. The one menu of the process.
class Menu : public QObject, public QList<MenuPage *>
{
    Q_OBJECT

public:
    Menu();
    ~Menu() override;

    static Menu *instance();
    // Makes the pages and starts decoding their documents side by side, so
    // that loadPages, called later, waits only for what is still being read.
    void readPages();
    void loadPages();

signals:
    void actionRequest(QString page, QString action);
    void pageChangeRequest(MenuPage *previous, MenuPage *current);
    void actionKeyPressed(QString page, QString itemName, int key);
    void layerFocussed(QString page, QString itemName);

public slots:
    void mouseMoved(int x, int y);
    void mousePressed(int x, int y);
    void mouseReleased();
    void keyPressed(int key, QString text);
    void paste(QString text);
    MenuPage *getCurrentPage() const;
    void setCurrentPage(MenuPage *page);
    MenuPage *getBackground() const;
    // The first page of that name, else the last page; null without pages.
    MenuPage *getPageByName(QString name) const;
    MenuWorkflow *getMenuWorkflow() const;
    void setMenuWorkflow(MenuWorkflow *workflow);
    void actionResponse(QString page, QString action, bool ok);

private:
    static MenuPage *newPage(const QString &key, const QString &path);
    void loadPage(MenuPage *page);

    std::unique_ptr<QSettings> m_settings;
    // Pages whose documents are being read, not yet in the list.
    std::vector<MenuPage *> m_reading;
    std::vector<std::future<void>> m_reads;
    MenuPage *m_currentPage;
    MenuPage *m_background;
    MenuWorkflow *m_workflow;

    static Menu *s_instance;
};
