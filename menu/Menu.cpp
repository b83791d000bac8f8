#include "menu/Menu.h"

#include "menu/MenuPage.h"

#include <QSettings>

#include <algorithm>
#include <future>
#include <vector>

Menu *Menu::s_instance = nullptr;

Menu::Menu()
    : QObject(nullptr)
    , m_settings(std::make_unique<QSettings>("data/menus/menu.ini", QSettings::IniFormat))
    , m_currentPage(nullptr)
    , m_background(nullptr)
    , m_workflow(nullptr)
{
    s_instance = this;
}

Menu::~Menu()
{
    // A read that runs is waited for as its future goes; one not started never runs.
    m_reads.clear();
    for (MenuPage *page : m_reading)
        delete page;
    for (MenuPage *page : std::as_const(*this))
        delete page;
    if (s_instance == this)
        s_instance = nullptr;
}

Menu *Menu::instance()
{
    return s_instance;
}

void Menu::readPages()
{
    if (!m_reading.empty())
        return;
    m_settings->beginGroup("pages");
    QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    // The start page is the first key in case-sensitive order, whatever order the reader lists.
    std::sort(keys.begin(), keys.end());
    // Room for all, so that a page and its read always enter the lists together.
    m_reading.reserve(size_t(keys.size()));
    m_reads.reserve(size_t(keys.size()));
    // The documents are decoded side by side (on this thread when no other can be had);
    // their quads need the GL thread, page after page.
    for (const QString &key : std::as_const(keys)) {
        std::unique_ptr<MenuPage> page(newPage(key, m_settings->value("pages/" + key).toString()));
        MenuPage *reader = page.get();
        m_reads.push_back(std::async(std::launch::async | std::launch::deferred, [reader] { reader->readDocument(); }));
        m_reading.push_back(page.release());
    }
}

void Menu::loadPages()
{
    readPages();
    // Each page leaves the reading lists before its read is waited for: one whose
    // read or load throws is deleted, and the others stay for the destructor.
    while (!m_reading.empty()) {
        std::unique_ptr<MenuPage> page(m_reading.front());
        std::future<void> read = std::move(m_reads.front());
        m_reading.erase(m_reading.begin());
        m_reads.erase(m_reads.begin());
        read.get();
        loadPage(page.get());
        append(page.get());
        MenuPage *loaded = page.release();
        if (loaded->getName().contains("background")) {
            m_background = loaded;
        } else if (!m_currentPage) {
            m_currentPage = loaded;
            loaded->setActive(true);
        }
    }
    if (m_background) {
        removeOne(m_background);
        append(m_background);
    }
}

MenuPage *Menu::newPage(const QString &key, const QString &path)
{
    auto *page = new MenuPage;
    page->setKey(key);
    page->setFileName(path);
    return page;
}

void Menu::loadPage(MenuPage *page)
{
    page->load();
    connect(page, &MenuPage::actionRequest, this, &Menu::actionRequest);
    connect(page, &MenuPage::actionKeyPressed, this, &Menu::actionKeyPressed);
    connect(page, &MenuPage::layerFocussed, this, &Menu::layerFocussed);
}

void Menu::mouseMoved(int x, int y)
{
    if (m_currentPage)
        m_currentPage->mouseMoved(x, y);
}

void Menu::mousePressed(int x, int y)
{
    if (m_currentPage)
        m_currentPage->mousePressed(x, y);
}

void Menu::mouseReleased()
{
    if (m_currentPage)
        m_currentPage->mouseReleased();
}

void Menu::keyPressed(int key, QString text)
{
    if (m_currentPage)
        m_currentPage->keyPressed(key, text);
}

void Menu::paste(QString text)
{
    if (m_currentPage)
        m_currentPage->paste(text);
}

MenuPage *Menu::getCurrentPage() const
{
    return m_currentPage;
}

void Menu::setCurrentPage(MenuPage *page)
{
    m_currentPage = page;
}

MenuPage *Menu::getBackground() const
{
    return m_background;
}

MenuPage *Menu::getPageByName(QString name) const
{
    for (MenuPage *page : *this) {
        if (page->getName() == name)
            return page;
    }
    return isEmpty() ? nullptr : last();
}

MenuWorkflow *Menu::getMenuWorkflow() const
{
    return m_workflow;
}

void Menu::setMenuWorkflow(MenuWorkflow *workflow)
{
    m_workflow = workflow;
}

void Menu::actionResponse(QString, QString, bool)
{
}
