// SPDX-License-Identifier: GPL-3.0-or-later
// Windows on screens of every size: where they go, and what of them stays in sight.
#include "tests/ui/ui_fixture.h"
#include "ui/tool_tips.h"
#include "ui/window_placement.h"

#include <QHelpEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

using namespace corvane;

namespace {

// The main window as designed: 843 x 620 at (130, 180).
constexpr QRect main_frame{130, 180, 843, 620};

// Gives a rectangle as "x,y WxH", so main_frame becomes "130,180 843x620" and a failed comparison
// can be read at a glance.
std::string text_of(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

} // namespace

// A frame that sticks out is first moved and only cut when it is larger than the free area. On
// 1366x768 the bottom would be at 180 + 620 = 800, so y becomes 768 - 620 = 148. On 960x516 the
// width fits after a move to 960 - 843 = 117, but the height is cut to 516. An empty area leaves
// the frame as it was.
TEST(Window_Placement, a_frame_keeps_its_place_and_size_where_they_fit_and_is_moved_or_cut_to_fit) {
    const struct {
        const char* screen;
        QRect available;
        QRect wanted;
        QRect placed;
    } cases[] = {
        {"1920x1080", {0, 0, 1920, 1080}, main_frame, main_frame},
        {"1366x768", {0, 0, 1366, 768}, main_frame, {130, 148, 843, 620}},
        {"1366x768, panel at the bottom", {0, 0, 1366, 728}, main_frame, {130, 108, 843, 620}},
        {"1366x768, panel at the top", {0, 32, 1366, 736}, main_frame, {130, 148, 843, 620}},
        {"1280x720, panel at the bottom", {0, 0, 1280, 688}, main_frame, {130, 68, 843, 620}},
        {"1920x1080 at 200 %, panel at the top",
         {0, 24, 960, 516},
         main_frame,
         {117, 24, 843, 516}},
        {"640x480", {0, 0, 640, 480}, main_frame, {0, 0, 640, 480}},
        {"a second screen to the right", {1920, 0, 800, 480}, main_frame, {1920, 0, 800, 480}},
        {"left of the screen", {0, 0, 1366, 768}, {-50, 10, 300, 200}, {0, 10, 300, 200}},
        {"no screen known", {}, main_frame, main_frame},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(fitted_frame(c.wanted, c.available)), text_of(c.placed)) << c.screen;
}

// Cutting one direction brings a scroll bar that takes space from the other, so the other side
// grows by its 16 pixels. With the height cut, the width is 843 + 16 = 859 and x moves to 960 -
// 859 = 101. With the width cut, the height is 620 + 16 = 636. When both are cut there is nothing
// left to grow into.
TEST(Window_Placement, a_frame_cut_to_the_screen_makes_room_for_the_scroll_bar_where_it_can) {
    const struct {
        const char* screen;
        QRect available;
        QRect placed;
    } cases[] = {
        {"fits: no scroll bar", {0, 0, 1920, 1080}, main_frame},
        {"cut in height: wider", {0, 24, 960, 516}, {101, 24, 859, 516}},
        {"cut in width: taller", {0, 0, 800, 1080}, {0, 180, 800, 636}},
        {"cut in both", {0, 0, 640, 480}, {0, 0, 640, 480}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(fitted_scrolling_frame(main_frame, c.available, 16)), text_of(c.placed))
            << c.screen;
}

// The right side is tried first, then the left, each with a gap of 8, and the list may shrink to
// 320 but no further. Next to a window at 130 the list starts at 130 + 843 + 8 = 981. A screen
// 1366 wide leaves 385 there, which is enough; one 1280 wide leaves 299, which is not, and the
// left has only 122. The list then keeps its full width and ends at the screen's edge, at 1280 -
// 460 = 820.
TEST(Window_Placement, a_window_beside_another_covers_it_only_where_no_side_has_room) {
    constexpr QSize list{460, 360};
    const struct {
        const char* name;
        QRect available;
        QRect anchor;
        QRect placed;
    } cases[] = {
        {"room on the right", {0, 0, 1920, 1080}, main_frame, {981, 180, 460, 360}},
        {"room on the left only", {0, 0, 1920, 1080}, {900, 100, 843, 620}, {432, 100, 460, 360}},
        {"narrowed into the right", {0, 0, 1366, 728}, {130, 108, 843, 620}, {981, 108, 385, 360}},
        {"narrowed into the left", {0, 0, 1366, 728}, {400, 108, 843, 620}, {0, 108, 392, 360}},
        {"no room: over the edge with more",
         {0, 0, 1280, 688},
         {130, 68, 843, 620},
         {820, 68, 460, 360}},
        {"kept above the bottom", {0, 0, 1920, 1080}, {130, 800, 843, 280}, {981, 720, 460, 360}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(frame_beside(c.anchor, list, c.available, 8, 320)), text_of(c.placed))
            << c.name;
}

TEST(Screen_Fit, on_a_large_screen_the_main_window_has_its_designed_place_and_nothing_scrolls) {
    Shown_Window window;
    EXPECT_EQ(window.form.pos(), QPoint(130, 180));
    auto* view = control<QScrollArea>(window.form, "client_view");
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
}

TEST(Screen_Fit, on_a_small_screen_the_main_window_fits_and_its_client_area_scrolls) {
    Shown_Window window("small");
    auto& form = window.form;
    const QRect screen = test_screen("small")->availableGeometry();
    EXPECT_TRUE(screen.contains(form.frameGeometry())) << text_of(form.frameGeometry());

    // The status line, where every result appears, is in sight along the bottom.
    auto* status = control<QStatusBar>(form, "StatusBar1");
    EXPECT_TRUE(status->isVisible());
    // geometry() is relative to the parent widget, so the bar is mapped to global coordinates
    // before it is compared with the screen.
    EXPECT_TRUE(screen.contains(QRect(status->mapToGlobal(QPoint()), status->size())));
    EXPECT_EQ(status->geometry().bottom(), form.rect().bottom());

    // The controls keep their places; the view scrolls to the farthest of them.
    auto* view = control<QScrollArea>(form, "client_view");
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    auto* erase = control<QPushButton>(form, "Btn_Erase_");
    // The small window must not squeeze the controls: the button has its designed rectangle inside
    // the scrolled area.
    EXPECT_EQ(erase->geometry(), QRect(608, 8, 201, 33));
    auto* last_box = check_box(form, 52);
    view->ensureWidgetVisible(last_box);
    // The position is measured in the viewport after scrolling, and the box's full size is tested,
    // so a box that is only partly in sight fails.
    const QPoint in_view = last_box->mapTo(view->viewport(), QPoint());
    EXPECT_TRUE(view->viewport()->rect().contains(QRect(in_view, last_box->size())));
}

TEST(Tool_Tips, a_long_plain_tooltip_is_shown_wrapped_and_the_widget_keeps_its_text) {
    const QString reason =
        "No answer to AT+CPBR=85 (entry 85) within 1.0 s. Check that the port is the one the "
        "phone is on, that the baud rate is the phone's, that the phone is switched on, and the "
        "cable.\n> AT+CPBR=85\n< <garbled>";
    QLabel label("Connection error");
    label.setToolTip(reason);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    // The event is made by hand with both its local and global position, so the test needs no real
    // mouse and no hover delay.
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&label, &hover);

    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), wrapped_tool_tip(reason));
    EXPECT_EQ(label.toolTip(), reason);
    // Qt's tooltip window has no public class, so it is looked up by class name among the
    // top-level widgets.
    QWidget* tip = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible())
            tip = window;
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(tip->width(), 640) << "a readable width";
    // The text has three lines of its own. The last two take one row each, so five rows mean that
    // the long first line was broken into at least three.
    EXPECT_GE(tip->height(), 5 * label.fontMetrics().height()) << "wrapped, the lines kept";
    // The tooltip is shared by the whole application and would otherwise still be showing in a
    // later test.
    QToolTip::hideText();
}
