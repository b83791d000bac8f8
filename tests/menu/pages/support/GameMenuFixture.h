#pragma once

#include "FakeClock.h"
#include "MenuFiles.h"
#include "QtPrinters.h"
#include "RecordingDevice.h"

#include "menu/Menu.h"
#include "menu/MenuPage.h"
#include "menu/pages/GameMenuPages.h"
#include "menu/pages/GameMenuWorkflow.h"

#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class FuselingClient;

// The nine pages written as small fixture PSDs with every layer the flow and
// the controllers name, the committed menu.ini, the menu, the network client
// and the workflow, in a fresh working directory (where "data/game.ini" and
// "history.tq" are written). A requested page change is carried out by
// show(), as the menu layer would once its fade ends.
class GameMenuFixture : public ::testing::Test
{
protected:
    GameMenuFixture();
    ~GameMenuFixture() override;

    // Makes the page the menu's current one and announces it to the flow.
    void show(const QString &page);
    // Shows the page the flow asked for last; false when it asked for none.
    bool followRequest();
    QStringList requestedPages() const;

    template <class T>
    T *item(const QString &page, const QString &name)
    {
        MenuPage *found = menu->getPageByName(page);
        T *item = found ? qobject_cast<T *>(found->getItemByName(name)) : nullptr;
        EXPECT_NE(item, nullptr) << page.toStdString() << " " << name.toStdString();
        return item;
    }
    bool isVisible(const QString &page, const QString &name);

    MenuDirectory dir;
    RecordingDevice device;
    FakeClock clock;
    std::unique_ptr<Menu> menu;
    std::unique_ptr<FuselingClient> client;
    std::unique_ptr<GameMenuWorkflow> workflow;
    std::unique_ptr<QSignalSpy> pageRequests;
};

// Lets the queued deliveries of the flow and the client run.
void processEvents();
