// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>

namespace corvane::test_support {

// The CPU time, user and system, in milliseconds: of the whole process, or of the calling thread
// alone (a simulated phone serving from a thread of its own is then left out).
inline double cpu_ms(bool this_thread_only = false) {
    rusage usage{};
    getrusage(this_thread_only ? RUSAGE_THREAD : RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace corvane::test_support
