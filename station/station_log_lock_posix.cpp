// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_log_lock.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace corvane {

namespace {

// The process that holds the lock on the open file `fd`, from the system's list of locks; 0 when
// the list is not there or does not name it.
long holder_process(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return 0;
    std::ostringstream id;
    id << std::hex;
    id.fill('0');
    id.width(2);
    id << major(status.st_dev) << ':';
    id.width(2);
    id << minor(status.st_dev) << ':' << std::dec << status.st_ino;
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF"; a waiter's line holds "->".
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::string word;
        std::string before;
        bool flock = false;
        while (words >> word && word != "->" && word != id.str()) {
            flock |= word == "FLOCK";
            before = word;
        }
        if (word == id.str() && flock)
            return std::atol(before.c_str());
    }
    return 0;
}

std::string process_text(long process) {
    if (process <= 0)
        return {};
    std::string name;
    std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
    std::getline(comm, name);
    return (name.empty() ? "" : name + ", ") + "process " + std::to_string(process);
}

} // namespace

Station_Log_Lock::Station_Log_Lock(const std::filesystem::path& file)
    : m_made(::access(file.c_str(), F_OK) != 0) {
    m_file = open_regular_for_writing(file);
    if (::flock(m_file.fd(), LOCK_EX | LOCK_NB) == 0)
        return;
    if (errno != EWOULDBLOCK)
        throw_system_error(errno);
    throw Log_Held_Elsewhere{process_text(holder_process(m_file.fd()))};
}

} // namespace corvane
