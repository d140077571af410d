// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_placement.h"

#include <algorithm>

namespace corvane {

namespace {

// The start of a span of `length` that overlaps [low, low + room) the most, nearest to `wanted`.
int fitted_start(int wanted, int length, int low, int room) {
    if (length >= room)
        return low;
    return std::clamp(wanted, low, low + room - length);
}

} // namespace

QRect fitted_frame(const QRect& wanted, const QRect& available) {
    if (available.isEmpty())
        return wanted;
    const int width = std::min(wanted.width(), available.width());
    const int height = std::min(wanted.height(), available.height());
    return {fitted_start(wanted.x(), width, available.x(), available.width()),
            fitted_start(wanted.y(), height, available.y(), available.height()), width, height};
}

QRect fitted_scrolling_frame(const QRect& wanted, const QRect& available, int scroll_bar) {
    if (available.isEmpty())
        return wanted;
    const bool cut_height = wanted.height() > available.height();
    const bool cut_width = wanted.width() + (cut_height ? scroll_bar : 0) > available.width();
    QRect grown = wanted;
    if (cut_height)
        grown.setWidth(grown.width() + scroll_bar);
    if (cut_width)
        grown.setHeight(grown.height() + scroll_bar);
    return fitted_frame(grown, available);
}

QRect frame_beside(const QRect& anchor, QSize wanted, const QRect& available, int gap,
                   int narrowest) {
    // QRect's right() is its last column: the first free one is right() + 1.
    const int right_room = available.right() - anchor.right() - gap;
    const int left_room = anchor.left() - gap - available.left();
    int x;
    int width = wanted.width();
    if (right_room >= width) {
        x = anchor.right() + 1 + gap;
    } else if (left_room >= width) {
        x = anchor.left() - gap - width;
    } else if (std::max(right_room, left_room) >= std::min(narrowest, width)) {
        width = std::max(right_room, left_room);
        x = right_room >= left_room ? anchor.right() + 1 + gap : available.left();
    } else {
        // No side has room: over the anchor, at the edge of the area where it covers the least.
        x = right_room >= left_room ? available.right() + 1 - width : available.left();
    }
    return fitted_frame({x, anchor.top(), width, wanted.height()}, available);
}

} // namespace corvane
