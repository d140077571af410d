// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/repeated_job.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace corvane {
namespace {

// A job that counts its runs and holds its first one until it is let go.
struct Held_Job {
    std::mutex mutex;
    std::condition_variable changed;
    int runs = 0;
    bool let_go = false;

    void run() {
        std::unique_lock lock(mutex);
        ++runs;
        changed.notify_all();
        changed.wait(lock, [&] { return let_go; });
    }
    void wait_for_runs(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return runs >= count; });
    }
    void release() {
        const std::lock_guard lock(mutex);
        let_go = true;
        changed.notify_all();
    }
};

TEST(Repeated_Job, asks_during_a_run_make_one_more_run_and_none_is_lost_at_the_end) {
    Held_Job held;
    {
        Repeated_Job job([&] { held.run(); });
        job.ask();
        held.wait_for_runs(1);
        for (int i = 0; i < 3; ++i)
            job.ask();
        held.release();
        job.finish();
        EXPECT_EQ(held.runs, 2);
        // Asked for just before the end: it still runs.
        job.ask();
    }
    EXPECT_EQ(held.runs, 3);
}

} // namespace
} // namespace corvane
