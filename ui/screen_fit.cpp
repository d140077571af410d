// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screen_fit.h"

#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace corvane {

namespace {

// A title bar and borders as large as common window managers draw them.
constexpr QMargins likely_frame{2, 32, 2, 6};

QMargins frame_margins(const QWidget& window) {
    // An X window manager tells the frame's size only once it has framed the window, after its
    // first showing; until then a frame as large as most is taken, so that the frame it gets
    // fits on the screen too. A window placed again once framed would be moved twice by some.
    const QWindow* handle = window.windowHandle();
    const QMargins known = handle ? handle->frameMargins() : QMargins();
    if (known.isNull() && QGuiApplication::platformName() == QLatin1String("xcb"))
        return likely_frame;
    return known;
}

QScreen* screen_of(const QWidget& window) {
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// Sets the window's client area so that its frame is `frame`. A window not framed yet is placed
// by its client area, as X window managers take a new window's position.
void set_frame(QWidget& window, const QRect& frame, const QMargins& margins) {
    const QSize client = frame.size().shrunkBy(margins);
    window.setGeometry(
        QRect(frame.topLeft() + QPoint(margins.left(), margins.top()),
              client.expandedTo(window.minimumSize()).boundedTo(window.maximumSize())));
}

} // namespace

void fit_onto_screen(QWidget& window, QPoint frame_place, QSize client_size, int scroll_bar) {
    QScreen* screen = screen_of(window);
    if (!screen)
        return;
    const QMargins margins = frame_margins(window);
    const QRect wanted(screen->geometry().topLeft() + frame_place, client_size.grownBy(margins));
    const QRect frame = fitted_scrolling_frame(wanted, screen->availableGeometry(), scroll_bar);
    // Where it fits, the window keeps the place and size it was given.
    if (frame != wanted)
        set_frame(window, frame, margins);
}

void centre_on_screen(QWidget& window, const QWidget* near) {
    QScreen* screen = screen_of(near ? *near : window);
    if (!screen)
        return;
    const QMargins margins = frame_margins(window);
    QRect frame(QPoint(), window.size().grownBy(margins));
    frame.moveCenter(screen->availableGeometry().center());
    set_frame(window, fitted_frame(frame, screen->availableGeometry()), margins);
}

void place_beside(QWidget& window, const QWidget& anchor, int gap, int narrowest) {
    QScreen* screen = anchor.screen();
    if (!screen)
        return;
    const QMargins margins = frame_margins(window);
    const QRect frame = frame_beside(anchor.frameGeometry(), window.size().grownBy(margins),
                                     screen->availableGeometry(), gap,
                                     narrowest + margins.left() + margins.right());
    set_frame(window, frame, margins);
}

} // namespace corvane
