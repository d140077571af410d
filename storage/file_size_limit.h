// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

namespace corvane {

// Every program calls this once at its start. A write beyond the file size limit (ulimit -f)
// would otherwise end the program with SIGXFSZ in the middle of it, leaving an empty lock file
// that keeps the port from everyone, a file half written, an empty log; ignored, the write fails
// with EFBIG ("File too large"), which each writer reports, and cleans up after, like any other
// failure. Ignoring it is for the whole process, as the serial layer's lock file and every other
// file are written from here.
inline void fail_writes_beyond_the_file_size_limit() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace corvane
