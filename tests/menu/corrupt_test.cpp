// Broken page files and settings load into whatever they still hold, under the sanitizers.
#include "PageFixture.h"

#include "menu/MenuPageItem.h"

namespace {

using CorruptPageTest = PageFixture;

// Nine layers that make eight items, since the inactive and active layers of button_start are two
// states of one button. The tests below count on that eight.
std::vector<LayerSpec> someLayers()
{
    return {layerAt("button_start_inactive", 10, 10), layerAt("button_start_active", 10, 10),
            layerAt("label_version", 10, 80), layerAt("table_t_main", 10, 150),
            layerAt("table_t_scroll_slider", 120, 150, 10, 10), layerAt("combobox_c_table_gradient", 200, 10),
            layerAt("combobox_c_label", 200, 80), layerAt("slider_s", 300, 10), layerAt("image_scroll_i", 300, 100)};
}

// The key a_page ties the page to the [a_page] group of the ini text. Each call writes over the
// page file and the ini of the call before.
std::unique_ptr<MenuPage> loadBytes(MenuDirectory &dir, const std::vector<uint8_t> &bytes, const QString &ini)
{
    dir.writeBytes("data/menus/broken.psd", bytes);
    dir.writeIni(ini);
    auto page = std::make_unique<MenuPage>();
    page->setKey("a_page");
    page->setFileName("data/menus/broken.psd");
    page->load();
    return page;
}

TEST_F(CorruptPageTest, TruncatedFilesGiveNoMoreItemsThanTheWholeOne)
{
    const std::vector<uint8_t> whole = encodePage(someLayers(), 400, 300);
    const int complete = int(loadBytes(dir, whole, "[a_page]\n")->items().count());
    EXPECT_EQ(complete, 8);
    // The header of a PSD file takes 26 bytes, so 25 and 26 cut just before and just after its
    // end.
    for (size_t length : {size_t(0), size_t(1), size_t(25), size_t(26), size_t(40), size_t(100), whole.size() / 3,
                          whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(length));
        auto page = loadBytes(dir, cut, "[a_page]\ndefault=button_start\n");
        EXPECT_LE(page->items().count(), complete);
        // Input runs the items' own code on whatever was loaded; the calls only have to return.
        page->mouseMoved(20, 20);
        page->mousePressed(20, 20);
        page->keyPressed(Qt::Key_Tab, "\t");
    }
}

TEST_F(CorruptPageTest, OverwrittenBytesLoadClean)
{
    const std::vector<uint8_t> whole = encodePage(someLayers(), 400, 300);
    // Spreads at most 31 positions over the file: 3100 bytes give a step of 101 and offsets 0 to
    // 3030. Adding one keeps the step above zero.
    for (size_t at = 0; at < whole.size(); at += whole.size() / 31 + 1) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF)}) {
            std::vector<uint8_t> broken = whole;
            broken[at] = value;
            auto page = loadBytes(dir, broken, "[a_page]\n");
            page->mouseMoved(20, 20);
            page->mousePressed(20, 20);
        }
    }
}

TEST_F(CorruptPageTest, BrokenSettingsFallBackToDefaults)
{
    const std::vector<uint8_t> whole = encodePage(someLayers(), 400, 300);
    // From an empty file to broken syntax and values out of range: -2147483648 is the lowest
    // 32-bit int, and 99999999999 does not fit one.
    const QString inis[] = {
        "",
        "[a_page\ndefault\n===\n",
        "[a_page]\ndefault=\x01\x02\ntabindices=,,,,\nlabel_version_scale=nan\nlabel_version_color=#zz\n",
        "[a_page]\ntabindices=button_start,button_start,button_start\nbutton_start=@Variant(broken\n",
        "[a_page]\ncombobox_c_table_row_height=-2147483648\ntable_t_row_height=99999999999\n",
        "\xff\xfe[a_page]\r\nlabel_version_alpha=-5\r\n",
    };
    for (const QString &ini : inis) {
        auto page = loadBytes(dir, whole, ini);
        // The layers are intact here, so no setting may add or remove an item.
        EXPECT_EQ(page->items().count(), 8);
        // Ten pixels right of and below the corner of the combo box's gradient layer at (200, 10).
        page->mouseMoved(210, 20);
        page->mousePressed(210, 20);
        page->keyPressed(Qt::Key_Tab, "\t");
    }
}

}
