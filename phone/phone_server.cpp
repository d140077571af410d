// SPDX-License-Identifier: GPL-3.0-or-later
#include "phone/phone_server.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

// Nobody reads the device side for longer than this takes to fill: the bytes are lost on the line.
constexpr std::size_t pending_limit = 64 * 1024;

// The bytes sent through the wake pipe: a stop ends serve(), while a nudge only ends its wait, so
// that the next pass asks the phone again what is due.
constexpr char stop_request = 0;
constexpr char nudge_request = 1;

// Gives nullopt when the device has no name to be had or the watch cannot be set up, and the
// server then runs without one.
std::optional<Far_End_Watch> watch_device_side(int master_fd) {
    char device[128];
    if (ptsname_r(master_fd, device, sizeof device) != 0)
        return std::nullopt;
    try {
        return std::optional<Far_End_Watch>(std::in_place, device);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

} // namespace

Phone_Server::Phone_Server(Simulated_Phone& phone, int master_fd)
    : m_phone(phone), m_master(master_fd), m_far_end(watch_device_side(master_fd)) {
    // Neither end blocks, so stop() and nudge() return at once even when the pipe is full.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
}

Phone_Server::~Phone_Server() {
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void Phone_Server::stop() noexcept {
    [[maybe_unused]] auto ignored = ::write(m_wake[1], &stop_request, 1);
}

void Phone_Server::nudge() noexcept {
    [[maybe_unused]] auto ignored = ::write(m_wake[1], &nudge_request, 1);
}

void Phone_Server::serve() {
    for (;;) {
        // Held while the phone is asked what is due and when to wake, and given up during ppoll(),
        // which is when with_phone() gets its turn.
        std::unique_lock lock(m_phone_mutex);
        m_pending += m_phone.take_due(Simulated_Phone::Clock::now());
        write_pending();

        // ppoll() passes over a negative descriptor, so the third place is harmless without a
        // watch.
        pollfd fds[3] = {{m_master, POLLIN, 0},
                         {m_wake[0], POLLIN, 0},
                         {m_far_end ? m_far_end->fd() : -1, POLLIN, 0}};
        // Asked for only while bytes are left over; otherwise a writable line would end every wait
        // at once.
        if (!m_pending.empty())
            fds[0].events |= POLLOUT;
        timespec timeout{};
        timespec* wait = nullptr;
        if (auto due = m_phone.next_due()) {
            // A time already past becomes zero, as ppoll() refuses a negative timeout.
            const auto left = std::max(*due - Simulated_Phone::Clock::now(),
                                       Simulated_Phone::Clock::duration::zero());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            // 1.5 s is 1500000000 ns and splits into 1 s and 500000000 ns.
            timeout = {static_cast<time_t>(ns / 1'000'000'000),
                       static_cast<long>(ns % 1'000'000'000)};
            wait = &timeout;
        }
        lock.unlock();
        // After a signal revents are still zero, so the pass does nothing more and the loop starts
        // again.
        if (ppoll(fds, 3, wait, nullptr) < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "ppoll");
        if (fds[1].revents & POLLIN) {
            // One read takes up to 64 requests, so a run of nudges costs a single pass, and a stop
            // is found wherever it stands among them.
            char requests[64];
            const ssize_t n = ::read(m_wake[0], requests, sizeof requests);
            if (std::string_view(requests, n > 0 ? static_cast<std::size_t>(n) : 0)
                    .find(stop_request) != std::string_view::npos)
                return;
        }
        if (fds[0].revents & POLLNVAL)
            return;
        lock.lock();
        const std::string bytes =
            fds[0].revents & (POLLIN | POLLHUP | POLLERR) ? read_line() : std::string();
        const auto now = Simulated_Phone::Clock::now();
        // Looked at after the read: bytes sent through a new opening come after the opening.
        if (m_far_end && (fds[2].revents & POLLIN || !bytes.empty()) && m_far_end->reopened())
            m_phone.far_end_reopened();
        if (!bytes.empty())
            m_phone.receive(bytes, now);
    }
}

// Returns an empty string when nothing was read, which serve() takes as no input.
std::string Phone_Server::read_line() {
    char buffer[512];
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n > 0)
        return std::string(buffer, static_cast<std::size_t>(n));
    if (n < 0 && errno == EIO) {
        // No device side is open; without a keeper this would wake at once forever.
        timespec pause{0, 50'000'000};
        nanosleep(&pause, nullptr);
    }
    return {};
}

// Writes until the line takes no more; the rest stays in m_pending, in order, for the next pass.
void Phone_Server::write_pending() {
    while (!m_pending.empty()) {
        const ssize_t n = ::write(m_master, m_pending.data(), m_pending.size());
        if (n > 0) {
            m_pending.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    // Drops the whole backlog, not just the excess: 65536 bytes are kept, 65537 are all lost.
    if (m_pending.size() > pending_limit)
        m_pending.clear();
}

} // namespace corvane
