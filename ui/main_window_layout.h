// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/flag_layouts.h"

#include <QRect>

#include <array>
#include <span>

namespace corvane {

// Where everything of the main window stands. Positions are in the client area below the menu
// bar, or in the frame that holds the control.

enum class Frame {
    client,
    Panel1,
    Panel2,
    Panel4,
    Panel6,
    Panel7,
    Panel8,
    Panel9,
    Panel10,
    Panel11,
    Panel12,
    GroupBox1
};

inline constexpr QSize main_client_size{835, 566};
inline constexpr QPoint main_window_position{130, 180};

struct Frame_Place {
    Frame frame;
    const char* name;
    Frame parent;
    QRect geometry;
    bool group_box = false; // a framed caption instead of a raised panel
    const char* caption = "";
};
std::span<const Frame_Place> frame_places();

struct Option_Place {
    Control_Ref control;
    Frame parent;
    QRect geometry;
};
// Every option control of the window, the receiver grids included; in the order they are built,
// so a later one lies in front of an earlier one.
std::span<const Option_Place> option_places();

// The title label over each receiver grid, in the order of receiver_grids.
struct Grid_Title_Place {
    Frame panel;
    const char* name;
    QRect geometry;
};
inline constexpr std::array<Grid_Title_Place, 4> grid_title_places{{
    {Frame::Panel6, "Label17", {8, 8, 112, 13}},
    {Frame::Panel10, "Label18", {8, 8, 179, 13}},
    {Frame::Panel11, "Label19", {8, 8, 179, 13}},
    {Frame::Panel12, "Label20", {8, 8, 132, 13}},
}};

// The entry fields in Panel1: field n - 80 of entry n, its number beside it.
inline constexpr std::array<int, 16> entry_field_tops{8,   32,  56,  80,  120, 152, 184, 216,
                                                      256, 288, 320, 352, 384, 416, 448, 480};
inline QRect entry_field_geometry(int entry) {
    return {9, entry_field_tops.at(static_cast<std::size_t>(entry - 81)), 117, 22};
}
inline QRect entry_label_geometry(int entry) {
    return {138, entry_field_tops.at(static_cast<std::size_t>(entry - 81)) + 8, 15, 13};
}

inline constexpr QRect progress_bar_geometry{0, 536, 835, 9};
inline constexpr int status_line_height = 19;

} // namespace corvane
