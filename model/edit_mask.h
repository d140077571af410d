// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// An edit mask in three sections separated by ';', such as "999999999;0;*": one template
// character per place ('9' an optional digit, '0' a required one), the save flag ('1': the text
// always has the template's full length), and the character shown in an unfilled place.
struct Edit_Mask {
    std::string places;
    bool full_length = false;
    char unfilled_char = ' ';

    static Edit_Mask parse(std::string_view mask);

    std::size_t place_count() const { return places.size(); }
};

} // namespace corvane
