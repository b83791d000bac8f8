#pragma once

#include <QObject>
#include <QString>

class MenuInterface;

// The base of the game's menu flow: it receives the menu's actions and asks
// for page changes.
class MenuWorkflow : public QObject
{
    Q_OBJECT

public:
    explicit MenuWorkflow(QObject *parent);

    virtual void initialize();
    QString currentPageName() const { return m_currentPageName; }
    MenuInterface *pageInterface() const { return m_pageInterface; }

signals:
    void actionResponse(QString page, QString action, bool ok);
    void pageChangeRequest(QString pageName);
    void currentPageChanged(QString pageName);

public slots:
    virtual void actionRequest(QString page, QString action);
    virtual void menuVisible(bool visible);
    virtual void pageChanged(QString name);

protected:
    MenuInterface *m_pageInterface;
    QString m_currentPageName;
};
