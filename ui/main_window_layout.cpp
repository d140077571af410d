// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window_layout.h"

#include "model/option_controls.h"

#include <vector>

namespace corvane {

namespace {

constexpr auto cb = check_box_ref;
constexpr auto rg = radio_group_ref;

constexpr Frame_Place frames[] = {
    {Frame::Panel1, "Panel1", Frame::client, {9, 8, 169, 521}},
    {Frame::Panel8, "Panel8", Frame::client, {184, 48, 241, 209}},
    {Frame::Panel7, "Panel7", Frame::client, {184, 264, 241, 185}},
    {Frame::Panel9, "Panel9", Frame::client, {184, 456, 417, 73}},
    {Frame::Panel2, "Panel2", Frame::client, {432, 48, 169, 249}},
    {Frame::Panel4, "Panel4", Frame::client, {432, 304, 169, 145}},
    {Frame::Panel6, "Panel6", Frame::client, {608, 48, 201, 97}},
    {Frame::Panel10, "Panel10", Frame::client, {608, 176, 201, 97}},
    {Frame::Panel11, "Panel11", Frame::client, {608, 304, 201, 97}},
    {Frame::Panel12, "Panel12", Frame::client, {607, 432, 202, 97}},
    {Frame::GroupBox1,
     "GroupBox1",
     Frame::Panel4,
     {8, 72, 153, 57},
     true,
     "In case of \"Confirm Who Do\""},
};

constexpr Option_Place fixed_options[] = {
    // zones
    {cb(1), Frame::Panel8, {8, 8, 65, 17}},
    {cb(2), Frame::Panel8, {8, 24, 65, 17}},
    {cb(3), Frame::Panel8, {8, 40, 65, 17}},
    {cb(4), Frame::Panel8, {8, 56, 65, 17}},
    {cb(11), Frame::Panel8, {120, 8, 81, 17}},
    {cb(12), Frame::Panel8, {120, 24, 81, 17}},
    {cb(13), Frame::Panel8, {120, 40, 81, 17}},
    {cb(14), Frame::Panel8, {120, 56, 81, 17}},
    {rg(12), Frame::Panel8, {8, 80, 105, 57}},
    {rg(2), Frame::Panel8, {120, 80, 113, 57}},
    {rg(4), Frame::Panel8, {8, 144, 105, 57}},
    {rg(10), Frame::Panel8, {120, 144, 113, 57}},
    // Status Control; the three hidden controls keep their places under RadioGroup13
    {cb(6), Frame::Panel7, {8, 8, 105, 17}},
    {rg(7), Frame::Panel7, {8, 32, 225, 57}},
    {rg(5), Frame::Panel7, {8, 96, 225, 57}},
    {cb(5), Frame::Panel7, {8, 160, 201, 17}},
    // device ports and reserved positions
    {rg(8), Frame::Panel9, {8, 8, 137, 57}},
    {rg(6), Frame::Panel9, {152, 8, 137, 57}},
    {cb(15), Frame::Panel9, {296, 16, 57, 17}},
    {cb(16), Frame::Panel9, {352, 16, 57, 17}},
    {cb(17), Frame::Panel9, {296, 32, 57, 17}},
    {cb(18), Frame::Panel9, {352, 32, 57, 17}},
    {cb(19), Frame::Panel9, {296, 48, 57, 17}},
    {cb(20), Frame::Panel9, {352, 48, 57, 17}},
    // calls, SMS, battery, siren, microphone
    {cb(7), Frame::Panel2, {8, 8, 121, 17}},
    {rg(11), Frame::Panel2, {8, 32, 153, 57}},
    {rg(1), Frame::Panel2, {8, 96, 153, 57}},
    {cb(8), Frame::Panel2, {8, 160, 129, 17}},
    {rg(3), Frame::Panel2, {8, 184, 153, 57}},
    // confirmation receivers
    {rg(9), Frame::Panel4, {8, 8, 153, 57}},
    {cb(10), Frame::GroupBox1, {8, 16, 89, 17}},
    {cb(9), Frame::GroupBox1, {8, 32, 89, 17}},
    // belongs to the window and lies in front of the upper part of Panel7
    {rg(13), Frame::client, {192, 272, 225, 145}},
};

// A grid's boxes run N1 SMS, N1 Call, N2 SMS, ...: SMS on the left, calls on the right, one row
// per receiver.
std::vector<Option_Place> grid_options() {
    std::vector<Option_Place> places;
    for (std::size_t g = 0; g < receiver_grids.size(); ++g) {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 2; ++column) {
                const int number = receiver_grids[g].first_check_box + row * 2 + column;
                const int width = row == 0 && column == 1 ? 57 : 65;
                places.push_back({cb(number), grid_title_places[g].panel,
                                  QRect(column == 0 ? 8 : 72, 24 + row * 16, width, 17)});
            }
        }
    }
    return places;
}

} // namespace

std::span<const Frame_Place> frame_places() {
    return frames;
}

std::span<const Option_Place> option_places() {
    static const std::vector<Option_Place> all = [] {
        std::vector<Option_Place> places(std::begin(fixed_options), std::end(fixed_options));
        // RadioGroup13 stays last, in front of everything in its corner.
        const auto grids = grid_options();
        places.insert(places.end() - 1, grids.begin(), grids.end());
        return places;
    }();
    return all;
}

} // namespace corvane
