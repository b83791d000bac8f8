/*
 * Provides empty hooks for derived flows and stores a new page's name before announcing it, so
 * listeners read the current one.
 */
#include "menu/MenuWorkflow.h"

MenuWorkflow::MenuWorkflow(QObject *parent)
    : QObject(parent)
    , m_pageInterface(nullptr)
{
}

void MenuWorkflow::initialize()
{
}

void MenuWorkflow::actionRequest(QString, QString)
{
}

void MenuWorkflow::menuVisible(bool)
{
}

void MenuWorkflow::pageChanged(QString name)
{
    m_currentPageName = name;
    emit currentPageChanged(name);
}
