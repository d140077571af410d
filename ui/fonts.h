// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace corvane {

// The free stand-ins for the fonts the windows were designed with, at the design's pixel heights.
QFont form_font();               // the windows' default face, 11 px
QFont form_font(int pixel_size); // the same face at another height
QFont field_font();              // the entry fields: a face with the metrics of a typewriter, 11 px
QFont product_name_font();       // the About box's product name: 24 px, bold

} // namespace corvane
