// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

namespace corvane {

// The program's own pictures, drawn here so that no binary file needs to be kept: the icon of its
// windows (a SIM card on the alarm unit's blue) and the picture of the About box.
QIcon program_icon();
QImage program_icon_image(int size);
QImage about_picture(); // 94 x 62 pixels, 24-bit colour

} // namespace corvane
