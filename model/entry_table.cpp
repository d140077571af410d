// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/entry_table.h"

namespace corvane {

// Entries 81 to 84 are the telephone numbers N1 to N4, 85 to 88 numeric parameters, 89 to 96
// flag words.
const std::array<Entry_Layout, entry_count> entry_layouts{{
    {81, "MaskEdit1", "999999999;0;*", "601234567"},
    {82, "MaskEdit2", "999999999;0;*", "602345678"},
    {83, "MaskEdit3", "999999999;0;*", ""},
    {84, "MaskEdit4", "999999999;0;*", ""},
    {85, "MaskEdit5", "9999999;0; ", "120"},
    {86, "MaskEdit6", "99999;0; ", "0"},
    {87, "MaskEdit7", "99999;0; ", "15"},
    {88, "MaskEdit8", "999;0; ", "2"},
    {89, "MaskEdit9", "00000000;1;*", "00010000"},
    {90, "MaskEdit10", "00000000;1;*", "00000001"},
    {91, "MaskEdit11", "00000000;1;*", "00000000"},
    {92, "MaskEdit12", "00000000;1;*", "00000000"},
    {93, "MaskEdit13", "00000000;1;*", "00001111"},
    {94, "MaskEdit14", "00000000;1;*", "00000001"},
    {95, "MaskEdit15", "00000000;1;*", "00000001"},
    {96, "MaskEdit16", "00000000;1;*", "00000001"},
}};

} // namespace corvane
