#include "file_replacement.h"

#include "posix_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace {

namespace fs = std::filesystem;

struct Plan {
    fs::path target;
    bool in_place = false;
    std::optional<struct stat> existing; // the regular file being replaced
};

Plan plan_for(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        if (errno != ENOENT)
            throw_system_error(errno);
        // A dangling symbolic link: creating through it makes its target, as an open would.
        struct stat link {};
        bool dangling = ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        return {file, dangling, std::nullopt};
    }
    if (!S_ISREG(status.st_mode))
        return {file, true, std::nullopt};
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(file.c_str(), nullptr), std::free);
    if (!real)
        throw_system_error(errno);
    return {fs::path(real.get()), false, status};
}

fs::path temporary_name(const fs::path& target) {
    static std::mt19937_64 random(
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // A short, hidden name beside the target stays within every name length limit.
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
    return target.parent_path() / ("." + target.filename().string().substr(0, 32) + suffix);
}

struct Opened {
    Plan plan;
    Open_File file;
    fs::path temporary; // empty when written in place
};

Opened open_new_file_beside(Plan plan) {
    if (plan.existing) {
        // Only a probe of the right to write: no truncation, nothing changes.
        Open_File probe(::open(plan.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (probe.fd() < 0)
            throw_system_error(errno);
    }
    // A new file gets the usual rights under the umask; a replacement keeps the old file's rights,
    // given once the bytes are written, so it is private until then.
    mode_t mode = plan.existing ? 0600 : 0666;
    for (int tries = 0; tries < 100; ++tries) {
        fs::path name = temporary_name(plan.target);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0)
            return {std::move(plan), Open_File(fd), name};
        if (errno != EEXIST)
            throw_system_error(errno);
    }
    throw_system_error(EEXIST);
}

Opened open_in_place(Plan plan) {
    Open_File file(::open(plan.target.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (file.fd() < 0)
        throw_system_error(errno);
    int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw_system_error(errno);
    return {std::move(plan), std::move(file), {}};
}

Opened open_with_attempts(const fs::path& file, int attempts) {
    for (int attempt = 1;; ++attempt) {
        try {
            Plan plan = plan_for(file);
            return plan.in_place ? open_in_place(std::move(plan))
                                 : open_new_file_beside(std::move(plan));
        } catch (const std::system_error&) {
            if (attempt >= attempts)
                throw;
        }
    }
}

void give_old_rights(int fd, const struct stat& old) {
    // Best effort: a file system without owners or modes still gets the bytes, and a user may not
    // give the file away. The owner goes first, because changing it clears the set-id bits.
    [[maybe_unused]] int owner_set = ::fchown(fd, old.st_uid, old.st_gid);
    [[maybe_unused]] int mode_set = ::fchmod(fd, old.st_mode & 07777);
}

void sync_folder(const fs::path& target) {
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    Open_File dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() >= 0)
        ::fsync(dir.fd()); // the rename is in place already; this only hurries it to the disk
}

} // namespace

void replace_file(const fs::path& file, std::string_view bytes, int open_attempts) {
    Opened opened = open_with_attempts(file, open_attempts);
    const Plan& plan = opened.plan;
    if (plan.in_place) {
        write_all(opened.file.fd(), bytes);
        opened.file.close();
        return;
    }
    try {
        write_all(opened.file.fd(), bytes);
        if (plan.existing)
            give_old_rights(opened.file.fd(), *plan.existing);
        if (::fsync(opened.file.fd()) != 0)
            throw_system_error(errno);
        opened.file.close();
        if (::rename(opened.temporary.c_str(), plan.target.c_str()) != 0)
            throw_system_error(errno);
    } catch (...) {
        ::unlink(opened.temporary.c_str());
        throw;
    }
    sync_folder(plan.target);
}

} // namespace corvane
