// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/flag_word.h"

namespace corvane {

// Starts from eight zeros and copies only the ones, so "1x1" gives "10100000" and empty text gives
// "00000000".
std::string Normalise_Flag_Word(std::string_view text) {
    std::string result(flag_word_length, '0');
    for (std::size_t i = 0; i < flag_word_length && i < text.size(); ++i)
        if (text[i] == '1')
            result[i] = '1';
    return result;
}

} // namespace corvane
