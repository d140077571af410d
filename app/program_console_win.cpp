// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_console.h"

#include <windows.h>

#include <cstdio>
#include <iostream>

namespace corvane {

void answer_in_parent_console() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started from the Start menu or Explorer: nobody to answer
    // Output already redirected to a file or a pipe stays there.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN)
        std::freopen("CONOUT$", "w", stdout);
    if (GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_UNKNOWN)
        std::freopen("CONOUT$", "w", stderr);
    std::cout.clear();
    std::cerr.clear();
}

const char* more_help_in_words() {
    return "corvane.exe --help";
}

} // namespace corvane
