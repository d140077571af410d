// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

namespace corvane {

// Where a window goes on a screen. Rectangles are window frames (title bar and borders included)
// and a screen's available area (the screen less its panels and docks), in the desktop's
// coordinates.

// The frame a window asks for where it lies inside the area; otherwise moved the least that
// brings it inside, and cut to the area where it is larger (its client area then scrolls).
QRect fitted_frame(const QRect& wanted, const QRect& available);

// The same for a window whose client area scrolls where the frame is cut: a frame cut in height is
// `scroll_bar` wider, where the area has room, so that the vertical scroll bar takes no column of
// the client area; one cut in width is as much taller.
QRect fitted_scrolling_frame(const QRect& wanted, const QRect& available, int scroll_bar);

// A window of `wanted` size that goes beside the frame `anchor`, `gap` pixels from it and level
// with its top: to its right where the area has room for it, else to its left, else narrowed
// (down to `narrowest`) into the wider of the two sides, and only where neither side has that
// room, over the anchor's edge at the area's side with more room. Always inside the area.
QRect frame_beside(const QRect& anchor, QSize wanted, const QRect& available, int gap,
                   int narrowest);

} // namespace corvane
