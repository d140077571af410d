#include "ui/screen_fit.h"

#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace corvane {

namespace {

QMargins frame_margins(const QWidget& window) {
    // Known once the window manager has framed the window; a window not yet framed is placed by
    // its client area, and the window manager keeps the frame on the screen.
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QScreen* screen_of(const QWidget& window) {
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

void place_frame(QWidget& window, const QRect& wanted_frame, QScreen* screen, int scroll_bar) {
    const QMargins margins = frame_margins(window);
    const QRect frame =
        screen ? fitted_scrolling_frame(wanted_frame, screen->availableGeometry(), scroll_bar)
               : wanted_frame;
    const QSize client = frame.size().shrunkBy(margins);
    if (client != window.size())
        window.resize(client.expandedTo(window.minimumSize()).boundedTo(window.maximumSize()));
    window.move(frame.topLeft());
}

} // namespace

void fit_onto_screen(QWidget& window, QPoint frame_place, QSize client_size, int scroll_bar) {
    QScreen* screen = screen_of(window);
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    place_frame(window, QRect(origin + frame_place, client_size.grownBy(frame_margins(window))),
                screen, scroll_bar);
}

void centre_on_screen(QWidget& window, const QWidget* near) {
    QScreen* screen = screen_of(near ? *near : window);
    if (!screen)
        return;
    QRect frame(QPoint(), window.size().grownBy(frame_margins(window)));
    frame.moveCenter(screen->availableGeometry().center());
    place_frame(window, frame, screen, 0);
}

void place_beside(QWidget& window, const QWidget& anchor, int gap, int narrowest) {
    QScreen* screen = anchor.screen();
    if (!screen)
        return;
    const QMargins margins = frame_margins(window);
    const QRect frame = frame_beside(anchor.frameGeometry(), window.size().grownBy(margins),
                                     screen->availableGeometry(), gap,
                                     narrowest + margins.left() + margins.right());
    window.resize(frame.size().shrunkBy(margins));
    window.move(frame.topLeft());
}

} // namespace corvane
