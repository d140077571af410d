// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace corvane {

// Puts a top-level window on its screen: its client area of `client_size` with the frame's
// top-left corner at `frame_place` from the screen's corner where that fits in the screen's
// available area, otherwise moved onto that area and, where the area is smaller, made as small as
// the area (a window whose client area scrolls, or a fixed-size one, which can then only move).
// `scroll_bar`: the room a scroll bar of the client area takes (fitted_scrolling_frame).
void fit_onto_screen(QWidget& window, QPoint frame_place, QSize client_size, int scroll_bar = 0);

// The same for a window centred on the available area of the screen it is on, or of `near`'s.
void centre_on_screen(QWidget& window, const QWidget* near = nullptr);

// A window put beside `anchor` on the anchor's screen, clear of it wherever the screen has room
// (frame_beside): its height and width as they are, or narrower down to `narrowest`.
void place_beside(QWidget& window, const QWidget& anchor, int gap, int narrowest);

} // namespace corvane
