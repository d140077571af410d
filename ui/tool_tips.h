// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QApplication;

namespace corvane {

// A plain tooltip as rich text that keeps its line breaks and blanks: shown so, it wraps at a
// readable width instead of running across the screen on one line.
QString wrapped_tool_tip(const QString& plain);

// From now on every widget's plain tooltip is shown wrapped (wrapped_tool_tip); the widgets keep
// their texts as they are. Once is enough; later calls do nothing.
void wrap_tool_tips(QApplication& application);

} // namespace corvane
