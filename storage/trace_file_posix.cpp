// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/trace_target.h"

#include "model/error.h"
#include "storage/posix_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Opens the trace target on POSIX systems and empties it once it has passed the checks. The open
// descriptor, not the path, is compared with the kept files by device and inode, so the file
// judged is the one that will be written. The order matters: truncating any earlier could destroy
// a kept file reached through another name.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const Kept_File* kept_one_opened(int fd, const std::vector<Kept_File>& kept) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return nullptr;
    for (const Kept_File& file : kept) {
        struct stat status {};
        // stat follows links, so a kept path that is a symbolic link is compared by its target.
        // One where nothing exists is passed over.
        if (!file.path.empty() && ::stat(file.path.c_str(), &status) == 0 &&
            same_file(status, opened))
            return &file;
    }
    return nullptr;
}

} // namespace

Open_File open_trace_target(const fs::path& path, const std::vector<Kept_File>& kept,
                            const std::string& refused) {
    Open_File file;
    try {
        file = open_regular_for_writing(path);
    } catch (const Not_Regular_File& e) {
        throw Error(refused + "it is not a regular file (" + e.kind() + ")");
    } catch (const std::system_error& e) {
        throw Error(refused + e.code().message());
    }
    // Another name of a kept file: a link, hard or symbolic.
    if (const Kept_File* kept_file = kept_one_opened(file.fd(), kept))
        throw Error(refused + "it is " + kept_file->what + " itself");
    // An existing file loses its old content only here, so a refusal above leaves its bytes as
    // they were.
    if (::ftruncate(file.fd(), 0) != 0)
        throw Error(refused + std::error_code(errno, std::generic_category()).message());
    return file;
}

} // namespace corvane
