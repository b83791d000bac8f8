// Page items and the page fade, driven by the page's input and a settable clock.
#include "PageFixture.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/ClipRect.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/TimerHandler.h"
#include "menu/MenuComboBoxRegistry.h"
#include "menu/MenuPageButtonItem.h"
#include "menu/MenuPageCheckBoxItem.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageEditableComboBoxItem.h"
#include "menu/MenuPageFadeAnimation.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPageListItemElement.h"
#include "menu/MenuPageScrollImageItem.h"
#include "menu/MenuPageScrollbar.h"
#include "menu/MenuPageSliderItem.h"
#include "menu/MenuPageTextEditItem.h"

#include <QSignalSpy>

#include <cmath>

namespace {

using MenuItemsTest = PageFixture;

TEST(MenuPageItemBase, PlainItemDefaultsAndItsEmptyAction)
{
    MenuPageItem item;
    EXPECT_EQ(item.getCurrentLayer(), nullptr);
    EXPECT_EQ(item.getCurrentLayerRecord(), nullptr);
    EXPECT_FALSE(item.isInteractive());
    EXPECT_TRUE(item.isVisible());
    EXPECT_EQ(item.tabIndex(), -1);
    EXPECT_TRUE(item.emitsActionOnClick());
    QSignalSpy action(&item, &MenuPageItem::action);
    QSignalSpy released(&item, &MenuPageItem::signalMouseReleased);
    item.activated();
    item.mouseReleased();
    ASSERT_EQ(action.count(), 1);
    EXPECT_EQ(action.at(0).at(0).toString(), "");
    EXPECT_EQ(released.count(), 1);
}

// Alpha follows sin(2t) when fading in and cos(2t) when fading out, t in seconds, so the fade ends
// when 2t reaches pi/2, at about 785.4 ms.
TEST(MenuPageFadeAnimationTest, QuarterPeriodFadesEndExactlyOnceAfter785Ms)
{
    FakeClock clock(10.0f);
    for (bool in : {true, false}) {
        SCOPED_TRACE(in);
        MenuPageFadeAnimation fade;
        fade.setFadeIn(in);
        QSignalSpy stopped(&fade, &MenuPageAnimation::stopped);
        // The previous pass leaves the clock at 10.9 s, so it goes back before start.
        clock.setNow(10.0f);
        fade.start();
        EXPECT_EQ(fade.getAlpha(), in ? 0.0f : 1.0f);
        struct Step {
            float ms;
            float alpha;
            int stops;
        };
        // 785 ms gives 1.57 rad, just short of pi/2, and 786 ms gives 1.572, just past it. The
        // alphas there differ by less than the 2e-3 tolerance, so it is the stop count that pins
        // the end between the two.
        const Step steps[] = {{0, in ? 0.0f : 1.0f, 0},
                              {392, in ? std::sin(0.784f) : std::cos(0.784f), 0},
                              {785, in ? std::sin(1.57f) : std::cos(1.57f), 0},
                              {786, in ? 1.0f : 0.0f, 1},
                              {900, in ? 1.0f : 0.0f, 1}};
        for (const Step &step : steps) {
            clock.setNow(10.0f + step.ms / 1000.0f);
            fade.animate();
            EXPECT_NEAR(fade.getAlpha(), step.alpha, 2e-3f) << step.ms;
            EXPECT_EQ(stopped.count(), step.stops) << step.ms;
        }
    }
}

// Two layers at the same place form one check box, their _no and _yes endings telling which state
// each shows. stateChanged comes before action, so a receiver of the action can rely on the new
// state.
TEST_F(MenuItemsTest, CheckBoxClickShowsTheOtherLayerAndChangesStateBeforeItsAction)
{
    auto page = loadPage({layerAt("checkbox_music_no", 100, 100, 40, 40), layerAt("checkbox_music_yes", 100, 100, 40, 40)},
                         "checkbox_music=toggle_music\n");
    auto *box = item<MenuPageCheckBoxItem>(*page, "checkbox_music");
    ASSERT_NE(box, nullptr);
    QStringList order;
    QObject::connect(box, &MenuPageCheckBoxItem::stateChanged, [&] { order << "state"; });
    QObject::connect(box, &MenuPageItem::action, [&](const QString &a) { order << a; });
    EXPECT_STREQ(box->getCurrentLayerRecord()->name(), "checkbox_music_no");
    page->mousePressed(120, 120);
    EXPECT_TRUE(box->isChecked());
    EXPECT_STREQ(box->getCurrentLayerRecord()->name(), "checkbox_music_yes");
    EXPECT_EQ(order, (QStringList{"state", "toggle_music"}));
    // The focus flag does not choose a check box's layer.
    box->setFocus(true);
    EXPECT_STREQ(box->getCurrentLayerRecord()->name(), "checkbox_music_yes");
}

// The knob is 40 px wide on a bar from 200 to 600, so its left edge travels 360 px and the value
// is (left - 200) / 360, held between 0 and 1.
TEST_F(MenuItemsTest, SliderDragGivesZeroAndOneAtTheEndsOfItsBar)
{
    auto page = loadPage({layerAt("slider_music_bar", 200, 300, 400, 20), layerAt("slider_music", 300, 295, 40, 30)});
    auto *slider = item<MenuPageSliderItem>(*page, "slider_music");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimumX(), 200);
    EXPECT_EQ(slider->maximumX(), 600);
    QSignalSpy changed(slider, &MenuPageSliderItem::valueChanged);
    page->mouseMoved(310, 300);
    page->mousePressed(310, 300);
    EXPECT_TRUE(slider->isActive());
    // With the grab offset of 10 px, x = 390 puts the left edge at 380, and 180 / 360 = 0.5. x =
    // 210 and x = 570 are the exact ends; x = 0 would put the edge at -10 and is held at 200.
    struct Case {
        int x;
        float value;
        int left;
    };
    // Grabbed 10 px right of the knob's left edge; the pointer may leave the layer.
    const Case cases[] = {{0, 0.0f, 200}, {210, 0.0f, 200}, {390, 0.5f, 380}, {570, 1.0f, 560}, {1500, 1.0f, 560}};
    for (const Case &c : cases) {
        page->mouseMoved(c.x, 2000);
        EXPECT_FLOAT_EQ(changed.last().at(0).toFloat(), c.value) << c.x;
        EXPECT_EQ(slider->getActiveLayer()->getLeft(), c.left) << c.x;
    }
    page->mouseReleased();
    EXPECT_FALSE(slider->isActive());
    const int moves = int(changed.count());
    page->mouseMoved(300, 300);
    EXPECT_EQ(changed.count(), moves);

    // Setting the value from code uses the same travel, 200 + 0.25 * 360 = 290, but emits no
    // valueChanged, so a handler that writes the value back cannot loop.
    slider->setValue(1.0f);
    EXPECT_EQ(slider->getActiveLayer()->getRight(), 600);
    slider->setValue(0.25f);
    EXPECT_EQ(slider->getActiveLayer()->getLeft(), 290);
    EXPECT_EQ(changed.count(), moves);
}

// Without a _bar layer the range stays 0 to 0, which leaves no travel to divide by; the drag still
// reports once, with 0.
TEST_F(MenuItemsTest, SliderWithoutABarKeepsItsRangeAndReportsZero)
{
    auto page = loadPage({layerAt("slider_brightness", 300, 295, 40, 30)});
    auto *slider = item<MenuPageSliderItem>(*page, "slider_brightness");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimumX(), 0);
    EXPECT_EQ(slider->maximumX(), 0);
    QSignalSpy changed(slider, &MenuPageSliderItem::valueChanged);
    page->mouseMoved(310, 300);
    page->mousePressed(310, 300);
    page->mouseMoved(500, 300);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toFloat(), 0.0f);
}

// A combo box of the given kind with its parts in file order.
std::vector<LayerSpec> comboLayers(const std::string &prefix, const std::string &value)
{
    // The table layers come first because a value part does not join a table that follows it. Rows
    // start at y = 500 and the button covers x 700 to 740, y 400 to 440; the tests' press
    // positions depend on these numbers.
    return {layerAt(prefix + "_table_gradient", 500, 500, 200, 100), layerAt(prefix + "_table_bg_first", 500, 500, 200, 20),
            layerAt(prefix + "_button_inactive", 700, 400, 40, 40), layerAt(prefix + "_button_active", 700, 400, 40, 40),
            layerAt(prefix + "_" + value, 500, 400, 150, 40)};
}

// A list of ten 20 px rows in a 100 px area, with its scroll parts.
std::vector<LayerSpec> scrolledList()
{
    // The bar is 60 px high and the thumb 10, which leaves the thumb 50 px of travel, from top 120
    // to 170.
    return {layerAt("table_t_main", 100, 100, 200, 100), layerAt("table_t_scroll_up", 320, 100, 20, 20),
            layerAt("table_t_scroll_down", 320, 180, 20, 20), layerAt("table_t_scrollbar", 320, 120, 20, 60),
            layerAt("table_t_scroll_slider", 320, 120, 20, 10)};
}

// A held button scrolls by animate calls, not by time: the clock stands still after the third
// frame, yet the list goes on. Ten 20 px rows with nine 3 px gaps make 227 px, so the offset runs
// from 0 to 100 - 227 = -127 and stops at either limit.
TEST_F(MenuItemsTest, HeldScrollButtonMovesFivePixelsAFrameWithinTheContent)
{
    auto page = loadPage(scrolledList(), "table_t_row_height=20\n");
    auto *list = item<MenuPageListItem>(*page, "table_t_main");
    auto *thumb = item<MenuPageScrollbar>(*page, "table_t_scroll_slider");
    ASSERT_TRUE(list && thumb);
    for (int i = 0; i < 10; ++i)
        list->addElement(QString("row %1").arg(i));
    ASSERT_EQ(list->getContentHeight(), 227);
    QSignalSpy animation(list, &MenuPageListItem::scrollAnimation);
    QSignalSpy thumbMoved(thumb, &MenuPageScrollbar::scrollTo);

    page->mousePressed(330, 190);
    for (int frame = 1; frame <= 3; ++frame) {
        clock.advanceMs(16);
        list->animate(float(frame));
        EXPECT_FLOAT_EQ(list->scrollOffset(), -5.0f * float(frame));
        // After the third frame the signal carries 15 / 127, about 0.118. The thumb takes that
        // share of its 50 px, 5.9 cut to 5, so its top is at 125.
        EXPECT_FLOAT_EQ(animation.last().at(0).toFloat(), -5.0f * float(frame) / (100.0f - 227.0f));
    }
    // The thumb follows without echoing its position back to the list.
    EXPECT_EQ(thumb->getActiveLayer()->getTop(), 120 + int(50 * (15.0f / 127.0f)));
    EXPECT_EQ(thumbMoved.count(), 0);
    // From -15 another 36 calls would reach -195, so the list has to stop at its limit here.
    for (int frame = 4; frame < 40; ++frame)
        list->animate(float(frame));
    EXPECT_FLOAT_EQ(list->scrollOffset(), 100.0f - 227.0f);

    page->mouseReleased();
    page->mousePressed(330, 110);
    for (int frame = 40; frame < 80; ++frame)
        list->animate(float(frame));
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0.0f);
}

TEST_F(MenuItemsTest, ReleasedScrollButtonCoastsToAStop)
{
    auto page = loadPage(scrolledList(), "table_t_row_height=20\n");
    auto *list = item<MenuPageListItem>(*page, "table_t_main");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 10; ++i)
        list->addElement(QString("row %1").arg(i));
    page->mousePressed(330, 190);
    list->animate(1.0f);
    page->mouseReleased();
    float offset = list->scrollOffset();
    // 2.5 px at the release, 5 px at 157 ms, nothing by 480 ms.
    struct Step {
        float ms;
        float step;
    };
    const Step steps[] = {{0, 2.5f}, {157, 5.0f}, {314, 2.5f}};
    float elapsed = 0;
    for (const Step &s : steps) {
        clock.advanceMs(s.ms - elapsed);
        elapsed = s.ms;
        list->animate(s.ms + 2.0f);
        // Scrolling down makes the offset more negative, so old minus new is the positive step.
        // The sampled steps add up to 10 px, far from the limit at -127, so clamping cannot
        // distort them.
        EXPECT_NEAR(offset - list->scrollOffset(), s.step, 0.01f) << s.ms;
        offset = list->scrollOffset();
    }
    clock.advanceMs(480 - elapsed);
    list->animate(500.0f);
    EXPECT_EQ(list->speed(), 0.0f);
    const float stopped = list->scrollOffset();
    // Once the speed is zero, more time and another frame must not start the curve's next rise.
    clock.advanceMs(100);
    list->animate(600.0f);
    EXPECT_EQ(list->scrollOffset(), stopped);
}

// Dragging the thumb from 125 to 150 covers 25 of its 50 px and puts the list at half its range,
// -63.5. The list stays silent because scrollAnimation moves the thumb, and an echo would have the
// two driving each other.
TEST_F(MenuItemsTest, ScrollBarDragScrollsTheListWhichDoesNotEchoIt)
{
    auto page = loadPage(scrolledList(), "table_t_row_height=20\n");
    auto *list = item<MenuPageListItem>(*page, "table_t_main");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 10; ++i)
        list->addElement(QString("row %1").arg(i));
    QSignalSpy animation(list, &MenuPageListItem::scrollAnimation);
    page->mouseMoved(330, 125);
    page->mousePressed(330, 125);
    page->mouseMoved(330, 150);
    EXPECT_FLOAT_EQ(list->scrollOffset(), (100.0f - 227.0f) * 0.5f);
    page->mouseMoved(330, 1000);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 100.0f - 227.0f);
    EXPECT_EQ(animation.count(), 0);
}

// Two 20 px rows and a 3 px gap fill the 43 px area exactly, so the range is 0 and the share would
// be 0 / 0. The signal carries 0 instead of passing on a NaN.
TEST_F(MenuItemsTest, ContentAsTallAsItsAreaReportsZero)
{
    auto page = loadPage({layerAt("table_t_main", 100, 100, 200, 43)}, "table_t_row_height=20\n");
    auto *list = item<MenuPageListItem>(*page, "table_t_main");
    ASSERT_NE(list, nullptr);
    list->addElement("a");
    list->addElement("b");
    ASSERT_EQ(list->getContentHeight(), 43);
    QSignalSpy animation(list, &MenuPageListItem::scrollAnimation);
    list->scrollDown();
    list->animate(1.0f);
    ASSERT_EQ(animation.count(), 1);
    EXPECT_EQ(animation.at(0).at(0).toFloat(), 0.0f);
}

// Rows repeat every 23 px from the list's top at 100, so y = 125 and 126 fall in row 1 and y = 150
// in row 2 (50 / 23). Moving within a row emits elementFocussed again; a press selects without
// emitting it.
TEST_F(MenuItemsTest, ListHoverReportsEveryMoveAndPressSelectsSilently)
{
    auto page = loadPage({layerAt("table_t_main", 100, 100, 200, 100)}, "table_t_row_height=20\n");
    auto *list = item<MenuPageListItem>(*page, "table_t_main");
    ASSERT_NE(list, nullptr);
    list->clear();
    // The height is rows * 23 - 3 with no special case for an empty list, so callers can meet a
    // negative one.
    EXPECT_EQ(list->getContentHeight(), -3);
    for (const char *row : {"a", "b", "c"})
        list->addElement(row);
    QSignalSpy focussed(list, &MenuPageListItem::elementFocussed);
    page->mouseMoved(150, 125);
    page->mouseMoved(160, 126);
    page->mouseMoved(160, 150);
    ASSERT_EQ(focussed.count(), 3);
    EXPECT_EQ(focussed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(focussed.at(1).at(0).toInt(), 1);
    EXPECT_EQ(focussed.at(2).at(0).toInt(), 2);
    EXPECT_FALSE(list->getElements().at(1)->hasFocus());
    EXPECT_TRUE(list->getElements().at(2)->hasFocus());

    page->mousePressed(160, 150);
    EXPECT_EQ(list->getSelectedIndex(), 2);
    EXPECT_TRUE(list->getElements().at(2)->isActive());
    EXPECT_EQ(focussed.count(), 3);
    // The selected row keeps its brighter overlay when the pointer leaves it.
    page->mouseMoved(160, 104);
    // y = 104 is in row 0, so row 2 loses the hover; being selected, it starts no flash and stays
    // at 45.
    EXPECT_FALSE(list->getElements().at(2)->isFlashing());
    EXPECT_EQ(list->overlayAlpha(2, 0), 15 + 30);
}

// With a pitch of 0 the division that finds the row under the pointer has no answer, so hover and
// press are ignored and the list stays open.
TEST_F(MenuItemsTest, RowsWithoutPitchHoverAndChooseNothing)
{
    // A drop-down list has no spacing; without its row height its rows have no pitch.
    auto page = loadPage(comboLayers("combobox_flat", "label"));
    auto *combo = item<MenuPageComboBoxItem>(*page, "combobox_flat_table");
    ASSERT_NE(combo, nullptr);
    combo->addElement("a");
    combo->setVisible();
    QSignalSpy focussed(combo, &MenuPageListItem::elementFocussed);
    QSignalSpy changed(combo, &MenuPageComboBoxItem::valueChanged);
    combo->mouseMoved(600, 500);
    combo->mousePressed(600, 500);
    EXPECT_EQ(focussed.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(combo->isVisible());
}

// A hovered row shows 45. On losing the hover it follows cos(10t) * 30 + 15, which starts at 45
// and so does not jump, and is down to 31 after 100 ms.
TEST_F(MenuItemsTest, RowOverlayFlashesAfterLosingTheHover)
{
    auto page = loadPage({layerAt("table_t_main", 100, 100, 200, 100)}, "table_t_row_height=20\n");
    auto *list = item<MenuPageListItem>(*page, "table_t_main");
    ASSERT_NE(list, nullptr);
    list->addElement("a");
    list->addElement("b");
    page->mouseMoved(150, 110);
    EXPECT_EQ(list->overlayAlpha(0, 0), 45);
    EXPECT_EQ(list->overlayAlpha(1, 1), 20);
    page->mouseMoved(150, 130);
    ASSERT_TRUE(list->getElements().at(0)->isFlashing());
    EXPECT_EQ(list->overlayAlpha(0, 0), 45);
    clock.advanceMs(100);
    EXPECT_EQ(list->overlayAlpha(0, 0), int(std::cos(1.0f) * 30.0f + 15.0f));
    // Row 1 is hovered now, as y = 130 lies in it, yet without the highlight it shows only 15.
    list->setRowHighlight(false);
    EXPECT_EQ(list->overlayAlpha(1, 1), 15);
}

// A typed character replaces the one at the cursor, so the length limit matters only when
// appending at the end. That is why a limit of -1 refuses a fourth character but still lets "abc"
// become "axc".
TEST_F(MenuItemsTest, TextEditKeysInOverwriteMode)
{
    struct Case {
        const char *what;
        QString text;
        int cursor;
        int maxLength;
        int key;
        QString keyText;
        QString result;
        int resultCursor;
    };
    // Return, enter and escape arrive with a control character as their key text, which must not
    // end up in the edited text.
    const Case cases[] = {
        {"overwrite first", "abc", 0, 10, Qt::Key_X, "x", "xbc", 1},
        {"append at end", "abc", 3, 10, Qt::Key_X, "x", "abcx", 4},
        {"full at end", "abc", 3, 3, Qt::Key_X, "x", "abc", 3},
        {"default length -1", "abc", 3, -1, Qt::Key_X, "x", "abc", 3},
        {"overwrite despite full", "abc", 1, -1, Qt::Key_X, "x", "axc", 2},
        {"empty key text", "abc", 1, 10, Qt::Key_Shift, "", "abc", 1},
        {"backspace at end", "abc", 3, 10, Qt::Key_Backspace, "", "ab", 2},
        {"backspace inside", "abc", 2, 10, Qt::Key_Backspace, "", "ac", 1},
        {"backspace at 0", "abc", 0, 10, Qt::Key_Backspace, "", "abc", 0},
        {"backspace empty", "", 0, 10, Qt::Key_Backspace, "", "", 0},
        {"delete inside", "abc", 1, 10, Qt::Key_Delete, "", "ac", 1},
        {"delete at end", "abc", 3, 10, Qt::Key_Delete, "", "abc", 3},
        {"left at 0", "abc", 0, 10, Qt::Key_Left, "", "abc", 0},
        {"left", "abc", 2, 10, Qt::Key_Left, "", "abc", 1},
        {"right at end", "abc", 3, 10, Qt::Key_Right, "", "abc", 3},
        {"right", "abc", 1, 10, Qt::Key_Right, "", "abc", 2},
        {"home", "abc", 2, 10, Qt::Key_Home, "", "abc", 0},
        {"end", "abc", 1, 10, Qt::Key_End, "", "abc", 3},
        {"return", "abc", 1, 10, Qt::Key_Return, "\r", "abc", 1},
        {"enter", "abc", 1, 10, Qt::Key_Enter, "\r", "abc", 1},
        {"escape", "abc", 1, 10, Qt::Key_Escape, "\x1b", "abc", 1},
    };
    for (const Case &c : cases) {
        MenuPageTextEditItem edit;
        edit.setMaxLength(c.maxLength);
        edit.setText(c.text);
        // setText leaves the cursor behind the last character, so Home brings it to 0 before it is
        // walked to its start. The assertion ends the test if this walk goes wrong, before the key
        // under test is sent.
        edit.keyPressed(Qt::Key_Home, "");
        for (int i = 0; i < c.cursor; ++i)
            edit.keyPressed(Qt::Key_Right, "");
        ASSERT_EQ(edit.cursor(), c.cursor) << c.what;
        edit.keyPressed(c.key, c.keyText);
        EXPECT_EQ(edit.getText(), c.result) << c.what;
        EXPECT_EQ(edit.cursor(), c.resultCursor) << c.what;
    }
}

// Paste obeys the typing limit: with 2 allowed, "a" and "b" are appended and "c" is refused.
// setText is not held to that limit and stores eight characters below. The field width affects
// only what is shown, four characters that shift to follow the cursor.
TEST_F(MenuItemsTest, PasteTypesEachCharacterAndLongTextShowsItsEnd)
{
    MenuPageTextEditItem edit;
    edit.setMaxLength(2);
    edit.paste("abc");
    EXPECT_EQ(edit.getText(), "ab");
    EXPECT_EQ(edit.cursor(), 2);

    edit.setFieldWidth(4);
    edit.setText("abcdefgh");
    EXPECT_EQ(edit.cursor(), 8);
    EXPECT_EQ(edit.shownText(), "efgh");
    edit.keyPressed(Qt::Key_Home, "");
    EXPECT_EQ(edit.shownText(), "abcd");
}

// The caret fades from 128 by up to three quarters over 500 ms, so halfway it is (1 - 0.375) * 128
// = 80. The timers are run by hand at 500 ms, after which the pulse is back at 128, not at the 32
// where the fade would end.
TEST_F(MenuItemsTest, CaretPulsesWhileEditing)
{
    MenuPageTextEditItem edit;
    edit.initialize();
    edit.activated();
    EXPECT_TRUE(edit.isEditing());
    EXPECT_EQ(edit.caretAlpha(), 128);
    clock.advanceMs(250);
    EXPECT_EQ(edit.caretAlpha(), int((1.0f - 0.5f * 0.75f) * 128.0f));
    clock.advanceMs(250);
    TimerHandler::instance()->update();
    EXPECT_EQ(edit.caretAlpha(), 128);
    edit.deactivated();
    EXPECT_FALSE(edit.isEditing());
}

// The parts are separate page items tied together by their names. The button opens the list, the
// open list hides button and label, and choosing a row shows them again with the row's text in the
// label.
TEST_F(MenuItemsTest, ComboButtonOpensTheListAndTheThirdRowBecomesTheValue)
{
    auto page = loadPage(comboLayers("combobox_level", "label"), "combobox_level_table_row_height=20\n");
    auto *combo = item<MenuPageComboBoxItem>(*page, "combobox_level_table");
    auto *button = item<MenuPageButtonItem>(*page, "combobox_level_button");
    auto *label = item<MenuPageLabelItem>(*page, "combobox_level_label");
    ASSERT_TRUE(combo && button && label);
    EXPECT_EQ(combo->getButton(), button);
    EXPECT_EQ(combo->valueItem(), label);
    EXPECT_EQ(combo->spacing(), 0);
    for (const char *row : {"castle", "mansion", "space", "dummy"})
        combo->addElement(row);
    // The hit area covers exactly the rows.
    EXPECT_EQ(combo->getCurrentLayerRecord()->height(), 80);
    EXPECT_FALSE(combo->isVisible());

    QSignalSpy changed(combo, &MenuPageComboBoxItem::valueChanged);
    page->mousePressed(720, 420);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(label->isVisible());
    // y = 545 is 45 px below the top of the rows, and 45 / 20 gives index 2.
    page->mousePressed(600, 545);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(label->isVisible());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "space");
    EXPECT_EQ(label->text(), "space");
    EXPECT_EQ(combo->getValue(), "space");
}

// Two rows cover 40 px, and y = 590 is 90 px down, on neither. Such a press acts on the earlier
// selection: with none the list stays open and silent, with one it closes and emits that value
// again.
TEST_F(MenuItemsTest, ClickBelowTheRowsChoosesOnlyAfterARowWasChosen)
{
    auto page = loadPage(comboLayers("combobox_rounds", "label"), "combobox_rounds_table_row_height=20\n");
    auto *combo = item<MenuPageComboBoxItem>(*page, "combobox_rounds_table");
    ASSERT_NE(combo, nullptr);
    combo->addElement("1");
    combo->addElement("2");
    QSignalSpy changed(combo, &MenuPageComboBoxItem::valueChanged);
    combo->setVisible();
    page->mousePressed(600, 590);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(changed.count(), 0);
    page->mousePressed(600, 525);
    // Choosing index 1 at y = 525 has closed the list, so it must be opened again for the second
    // press below the rows.
    combo->setVisible();
    page->mousePressed(600, 590);
    EXPECT_FALSE(combo->isVisible());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toString(), "2");
}

// The single row covers y = 500 to 520. The first move puts the pointer on it, so that the second
// is a true leave.
TEST_F(MenuItemsTest, LeavingAnOpenListClosesIt)
{
    auto page = loadPage(comboLayers("combobox_time", "label"), "combobox_time_table_row_height=20\n");
    auto *combo = item<MenuPageComboBoxItem>(*page, "combobox_time_table");
    ASSERT_NE(combo, nullptr);
    combo->addElement("1");
    combo->setVisible();
    page->mouseMoved(600, 510);
    EXPECT_TRUE(combo->isVisible());
    page->mouseMoved(600, 700);
    EXPECT_FALSE(combo->isVisible());
}

// Focus starts on the label through default, and Tab goes to the next name in tabindices, the
// button, which opens the list without a click.
TEST_F(MenuItemsTest, TabOntoAComboButtonOpensItsList)
{
    auto page = loadPage(comboLayers("combobox_bots", "label"),
                         "tabindices=combobox_bots_label,combobox_bots_button\ndefault=combobox_bots_label\n");
    auto *combo = item<MenuPageComboBoxItem>(*page, "combobox_bots_table");
    ASSERT_NE(combo, nullptr);
    ASSERT_FALSE(combo->isVisible());
    page->keyPressed(Qt::Key_Tab, "\t");
    EXPECT_TRUE(combo->isVisible());
}

// Here the value part is a line edit, and the chosen row's text goes there (30 / 20 gives index
// 1). The combo box's own getValue stays empty, so code that wants the choice has to read the line
// edit.
TEST_F(MenuItemsTest, EditableComboShowsTheChosenRowInItsLineEdit)
{
    auto page = loadPage(comboLayers("editablecombobox_host", "lineedit"),
                         "editablecombobox_host_table_row_height=20\neditablecombobox_host_lineedit_max_length=40\n");
    auto *combo = item<MenuPageEditableComboBoxItem>(*page, "editablecombobox_host_table");
    auto *edit = item<MenuPageTextEditItem>(*page, "editablecombobox_host_lineedit");
    ASSERT_TRUE(combo && edit);
    EXPECT_EQ(combo->getLineEdit(), edit);
    EXPECT_EQ(edit->getMaxLength(), 40);
    combo->addElement("127.0.0.1");
    combo->addElement("example.org");
    page->mousePressed(720, 420);
    EXPECT_FALSE(edit->isVisible());
    page->mousePressed(600, 530);
    EXPECT_EQ(edit->getText(), "example.org");
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(combo->getValue(), "");
}

// A label whose layer comes before the table's finds no table to join, and the table's later
// arrival does not make up for it. The list takes the press, but the label stays empty, so the
// order of layers in a page matters.
TEST_F(MenuItemsTest, ValuePartBeforeItsTableIsNeverJoined)
{
    auto page = loadPage({layerAt("combobox_dims_label", 500, 400, 150, 40),
                          layerAt("combobox_dims_table_gradient", 500, 500, 200, 100)},
                         "combobox_dims_table_row_height=20\n");
    auto *combo = item<MenuPageComboBoxItem>(*page, "combobox_dims_table");
    auto *label = item<MenuPageLabelItem>(*page, "combobox_dims_label");
    ASSERT_TRUE(combo && label);
    EXPECT_EQ(combo->valueItem(), nullptr);
    combo->addElement("small");
    combo->setVisible();
    page->mousePressed(600, 510);
    EXPECT_EQ(label->text(), "");
}

// The combo box keeps the first button joined to it. Registering and joining another under the
// same names neither replaces that button nor connects the new one, so activating the new one
// leaves the list closed.
TEST_F(MenuItemsTest, ASecondButtonJoinChangesNothing)
{
    auto page = loadPage(comboLayers("combobox_maxplayers", "label"));
    auto *combo = item<MenuPageComboBoxItem>(*page, "combobox_maxplayers_table");
    ASSERT_NE(combo, nullptr);
    MenuPageButtonItem *first = combo->getButton();
    MenuPageButtonItem other;
    registerComboBoxButton("combobox_maxplayers_button", &other);
    joinComboBoxButton("combobox_maxplayers_button", "combobox_maxplayers_table");
    EXPECT_EQ(combo->getButton(), first);
    other.activated();
    EXPECT_FALSE(combo->isVisible());
}

// The samples fit a 72 s cycle counted from reset: a rest to 4.68 s, an ease over 7.32 s to 0.2,
// an even run to 0.8 at 24 s, an ease to 1 at 31.32 s, a rest, and the return to 0.
TEST_F(MenuItemsTest, ScrollImageRestsEasesAndReturns)
{
    auto page = loadPage({layerAt("image_scroll_credits_cliprect", 100, 100, 400, 200),
                          layerAt("image_scroll_credits", 100, 100, 400, 800)});
    auto *image = item<MenuPageScrollImageItem>(*page, "image_scroll_credits");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->clipRect(), nullptr);
    EXPECT_EQ(image->clipRect()->height(), 200.0f);
    clock.setNow(1000.0f);
    image->reset();
    struct Step {
        float at;
        float fraction;
    };
    const float halfPi = 1.5707963f;
    // 8.34 s is halfway through the first ease: 0.2 * (1 - cos(pi/4)) = 0.059. 27.66 s is halfway
    // through the second: 0.8 + 0.2 * sin(pi/4) = 0.941. The last sample is 72 + 8.34 s and shows
    // that the next cycle begins with the same rest.
    const Step steps[] = {{0.0f, 0.0f},
                          {4.0f, 0.0f},
                          {8.34f, (1.0f - std::cos(3.66f / 7.32f * halfPi)) * 0.2f},
                          {18.0f, 0.5f},
                          {27.66f, 0.8f + std::sin(3.66f / 7.32f * halfPi) * 0.2f},
                          {33.0f, 1.0f},
                          {35.9f, 1.0f},
                          {36.5f, 1.0f},
                          {54.0f, 0.5f},
                          {71.5f, 0.0f},
                          {72.5f, 0.0f},
                          {76.68f + 3.66f, (1.0f - std::cos(3.66f / 7.32f * halfPi)) * 0.2f}};
    for (const Step &step : steps) {
        clock.setNow(1000.0f + step.at);
        // The argument is 0 for every sample, so the position can come only from the clock and the
        // time of the reset.
        image->animate(0.0f);
        EXPECT_NEAR(image->scrollFraction(), step.fraction, 2e-3f) << step.at;
    }
}

// Here the image layer precedes its clip layer, the reverse of the test above, and still gets its
// clip rectangle. A clip layer belongs to the image whose name it extends; image_scroll_b has none
// and keeps a null clipRect, which callers have to allow for.
TEST_F(MenuItemsTest, ScrollImageIsInitialisedOnceWhicheverLayerComesFirst)
{
    auto page = loadPage({layerAt("image_scroll_a", 100, 100, 400, 800), layerAt("image_scroll_a_cliprect", 100, 100, 400, 200),
                          layerAt("image_scroll_b", 600, 100, 300, 900)});
    auto *a = item<MenuPageScrollImageItem>(*page, "image_scroll_a");
    auto *b = item<MenuPageScrollImageItem>(*page, "image_scroll_b");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->clipRect(), nullptr);
    EXPECT_EQ(a->clipRect()->height(), 200.0f);
    EXPECT_EQ(b->clipRect(), nullptr);
}

}
