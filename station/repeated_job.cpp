// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/repeated_job.h"

namespace corvane {

// Runs a job on a worker thread: ask() and the destructor set flags under one mutex, serve() waits
// for them, and finish() waits until no run is pending or under way. m_thread is declared last, so
// the flags exist before serve() reads them.
Repeated_Job::Repeated_Job(std::function<void()> job)
    : m_job(std::move(job)), m_thread([this] { serve(); }) {}

Repeated_Job::~Repeated_Job() {
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void Repeated_Job::ask() {
    {
        const std::lock_guard lock(m_mutex);
        m_asked = true;
    }
    m_changed.notify_all();
}

void Repeated_Job::finish() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_asked && !m_running; });
}

void Repeated_Job::serve() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_asked || m_ending; });
        // A run asked for before the end is still run.
        if (!m_asked)
            return;
        // Cleared before the job runs, so an ask during the run brings another.
        m_asked = false;
        m_running = true;
        lock.unlock();
        m_job();
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

} // namespace corvane
