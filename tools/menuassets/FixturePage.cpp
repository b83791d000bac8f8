/*
 * Builds a page of flat coloured rectangles whose layer names, places and order carry the meaning.
 * Nearly everything goes through add(), which turns a position and size into a layer and appends
 * it, so the order of calls is the order of layers. The chequer is the one layer filled by hand,
 * because it needs more than one colour. Helpers add the background, the list and the combo boxes,
 * each as a group of related names.
 */
#include "tools/menuassets/FixturePage.h"

// The colour is 0xAARRGGBB and fills the whole layer. Opacity applies to the layer as a whole,
// apart from the colour's own alpha.
void FixturePage::add(PsdWriter *document, const std::string &name, int left, int top, int width, int height,
                      uint32_t color, int opacity)
{
    PsdWriter::Layer layer;
    layer.name = name;
    layer.left = left;
    layer.top = top;
    // right and bottom are exclusive: left 100 and width 300 give 400, and the pixel count is
    // exactly width times height.
    layer.right = left + width;
    layer.bottom = top + height;
    layer.opacity = opacity;
    layer.pixels.assign(size_t(width) * size_t(height), color);
    document->addLayer(layer);
}

PsdWriter FixturePage::document()
{
    PsdWriter document(1920, 1080);
    // Comes first so that the full-screen layers lie before all the controls.
    addBackground(&document);
    // The two states of a button share one rectangle and differ in name and colour, as do the two
    // states of the check box below.
    add(&document, "button_start_inactive", 100, 100, 300, 80, 0xFF2050A0u);
    add(&document, "button_start_active", 100, 100, 300, 80, 0xFF60A0FFu);
    add(&document, "Button_row", 100, 200, 300, 40, 0xFF806040u);
    add(&document, "unused_x", 100, 260, 300, 40, 0xFFFF00FFu);
    add(&document, "plain_frame", 100, 320, 300, 40, 0xFF404040u);
    // The spaces around the name are part of the layer name. The fill is black at about a quarter
    // of full alpha.
    add(&document, "  label_version  ", 100, 380, 300, 40, 0x40000000u);
    add(&document, "lineedit_nick", 100, 440, 300, 50, 0xFF202020u);
    add(&document, "checkbox_sound_no", 100, 520, 40, 40, 0xFF800000u);
    add(&document, "checkbox_sound_yes", 100, 520, 40, 40, 0xFF00A000u);
    add(&document, "pixmap_logo", 1500, 60, 300, 150, 0xFFC0A000u);
    addList(&document);
    add(&document, "slider_music_bar", 100, 620, 400, 20, 0xFF303030u);
    // The handle's centre at (300, 630) is the centre of the bar, which spans 100 to 500 and 620
    // to 640.
    add(&document, "slider_music", 280, 610, 40, 40, 0xFFE0E0E0u);
    add(&document, "slider_music_icons", 520, 610, 80, 40, 0xFF707070u);
    add(&document, "slider_brightness", 100, 680, 40, 40, 0xFFE0E000u);
    // Here the image comes before its clip rectangle, and for the news after it. Both images are
    // taller than their clip rectangles, 600 against 200 and 400 against 150, which leaves
    // something to scroll.
    add(&document, "image_scroll_credits", 1500, 300, 300, 600, 0xFF305030u);
    add(&document, "image_scroll_credits_cliprect", 1500, 300, 300, 200, 0x00000000u);
    add(&document, "image_scroll_news_cliprect", 1500, 600, 300, 150, 0x00000000u);
    add(&document, "image_scroll_news", 1500, 600, 300, 400, 0xFF503030u);
    addCombo(&document, "combobox_level", "label", 700, 100);
    addCombo(&document, "editablecombobox_host", "lineedit", 700, 500);
    return document;
}

void FixturePage::addBackground(PsdWriter *document)
{
    add(document, "background_main_gradient_red", 0, 0, 1920, 1080, 0xFF400000u);
    add(document, "background_main_gradient_green", 0, 0, 1920, 1080, 0xFF004000u);
    add(document, "background_main_gradient", 0, 0, 1920, 1080, 0xFF000040u);
    // A faint chequer that scrolls over the gradient.
    PsdWriter::Layer pattern;
    // Only right and bottom are set; left, top and opacity keep the defaults of Layer.
    pattern.name = "background_main_active";
    pattern.right = 64;
    pattern.bottom = 64;
    pattern.pixels.resize(64 * 64);
    // Squares of 8 pixels alternate between transparent and faint white: (0, 0) gives an even sum,
    // (8, 0) an odd one. Eight squares fit each way, an even number, so copies placed side by side
    // join without a break.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pattern.pixels[size_t(y) * 64 + x] = ((x / 8 + y / 8) % 2) ? 0x20FFFFFFu : 0x00000000u;
    document->addLayer(pattern);
}

// The scroll parts form a column 20 pixels right of the table and as tall as it: up button 760 to
// 790, bar 790 to 930, down button 930 to 960. The slider starts at the top of the bar.
void FixturePage::addList(PsdWriter *document)
{
    add(document, "table_games_main", 100, 760, 500, 200, 0x30FFFFFFu);
    add(document, "table_games_scroll_up", 620, 760, 30, 30, 0xFFA0A0A0u);
    add(document, "table_games_scroll_down", 620, 930, 30, 30, 0xFFA0A0A0u);
    add(document, "table_games_scrollbar", 620, 790, 30, 140, 0xFF505050u);
    add(document, "table_games_scroll_slider", 620, 790, 30, 30, 0xFFD0D0D0u);
}

// The prefix starts every layer name in the group, and value is the suffix of the layer that shows
// the current choice, "label" or "lineedit" here.
void FixturePage::addCombo(PsdWriter *document, const std::string &prefix, const std::string &value, int left,
                           int top)
{
    const std::string table = prefix + "_table";
    // The list opens 10 pixels below the 50 pixel high box and has room for ten rows of 30. With
    // the tops at 100 and 500, the first list ends at 460, clear of the second box.
    add(document, table + "_gradient", left, top + 60, 400, 300, 0xFF6060C0u, 96);
    // The row backgrounds and both highlights are single rows at the same place, the top of the
    // list.
    add(document, table + "_bg_first", left, top + 60, 400, 30, 0xFF303060u);
    add(document, table + "_bg_default", left, top + 60, 400, 30, 0xFF282850u);
    add(document, table + "_bg_last", left, top + 60, 400, 30, 0xFF202040u);
    add(document, table + "_selected_item", left, top + 60, 400, 30, 0xFFFFFFFFu);
    add(document, table + "_focussed_item", left, top + 60, 400, 30, 0xFFFFFF80u);
    // The button ends at left + 400, flush with the list, and leaves 10 pixels to the value field.
    add(document, prefix + "_button_inactive", left + 350, top, 50, 50, 0xFF808080u);
    add(document, prefix + "_button_active", left + 350, top, 50, 50, 0xFFC0C0C0u);
    add(document, prefix + "_" + value, left, top, 340, 50, 0xFF181818u);
}
