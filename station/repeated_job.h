// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace corvane {

// A job run in a thread of its own whenever it is asked for, so that who asks does not wait for
// it: asks that come while it runs make one more run after it, not one each. Runs never overlap.
// The job must not throw.
class Repeated_Job {
public:
    explicit Repeated_Job(std::function<void()> job);
    // Ends after the run asked for last (finish()).
    ~Repeated_Job();
    Repeated_Job(const Repeated_Job&) = delete;
    Repeated_Job& operator=(const Repeated_Job&) = delete;

    // The job runs once more, beginning after this call.
    void ask();
    // Waits until every run asked for so far is over.
    void finish();

private:
    void serve();

    std::function<void()> m_job;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_asked = false;
    bool m_running = false;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace corvane
