#pragma once

#include "FakeClock.h"
#include "MenuFiles.h"
#include "RecordingDevice.h"

#include "menu/MenuPage.h"

#include <gtest/gtest.h>

#include <memory>

// A page loaded on the recording device from layers and a menu.ini written
// into a fresh working directory; the clock starts at 100 s.
class PageFixture : public ::testing::Test
{
protected:
    PageFixture();
    ~PageFixture() override;

    // Writes "data/menus/page.psd" and the ini (under [key] unless the text
    // starts with a group of its own), then loads the page.
    std::unique_ptr<MenuPage> loadPage(const std::vector<LayerSpec> &layers, const QString &ini = QString(),
                                       const QString &key = "a_page");

    template <class T>
    T *item(MenuPage &page, const QString &name)
    {
        T *found = qobject_cast<T *>(page.getItemByName(name));
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    MenuDirectory dir;
    RecordingDevice device;
    FakeClock clock;
};

// A layer at (left, top) of the given size.
LayerSpec layerAt(const std::string &name, int left, int top, int width = 100, int height = 50);
