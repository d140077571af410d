// SPDX-License-Identifier: GPL-3.0-or-later
// A save keeps the file the one its users know, by whichever route it takes.
#include "storage/file_replacement.h"
#include "tests/storage/storage_test_support.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;

namespace {

// Decides what the cases can show: only root can give files to another group or run the child as
// nobody.
const bool as_root = ::geteuid() == 0;

struct Identity {
    uid_t owner;
    gid_t group;
    mode_t mode;
    nlink_t links;
    std::string note; // the user.note attribute
    // Compares all the fields, so a property added to the struct is checked after every save
    // without further code.
    friend bool operator==(const Identity&, const Identity&) = default;
    // Used by the test framework to print a mismatch. The mode is shown in octal, and the stream
    // is set back to decimal before the link count.
    friend std::ostream& operator<<(std::ostream& out, const Identity& i) {
        return out << "owner " << i.owner << ", group " << i.group << ", mode " << std::oct
                   << i.mode << std::dec << ", " << i.links << " links, user.note " << i.note;
    }
};

std::string note_of(const fs::path& file) {
    char value[64];
    // Any failure counts as no note, whether the attribute is missing, not supported, or longer
    // than the 64 bytes of the buffer. The value has no terminating zero, so its length comes from
    // the return value.
    ssize_t size = ::getxattr(file.c_str(), "user.note", value, sizeof value);
    return size < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(size));
}

Identity identity_of(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    // The mask keeps the permission, set-id and sticky bits and drops the file type, which st_mode
    // also carries.
    return {status.st_uid, status.st_gid, status.st_mode & 07777, status.st_nlink, note_of(file)};
}

// Tells the two routes apart: writing in place keeps the inode, while a rename brings in another
// one. The new file exists beside the old one before the rename, so the two cannot share a number.
ino_t inode_of(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_ino;
}

gid_t nobody_group() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_gid : 65534;
}

// Whether the file system of the test folders keeps user.* attributes; without them the
// attribute row is skipped and the others go on without one.
bool attributes_kept() {
    // A static initialised by a lambda, so the probe file is written once per process and later
    // calls reuse the answer.
    static const bool kept = [] {
        Temp_Folder folder;
        write_bytes(folder / "probe", "");
        return ::setxattr((folder / "probe").c_str(), "user.note", "kept", 4, 0) == 0;
    }();
    return kept;
}

// The ASSERT leaves only this function, so the test has to ask for fatal failures itself after
// making a file.
void set_note(const fs::path& file) {
    if (attributes_kept()) {
        ASSERT_EQ(::setxattr(file.c_str(), "user.note", "kept", 4, 0), 0) << std::strerror(errno);
    }
}

enum class Route { renamed, in_place };

} // namespace

TEST(Save_Identity, owner_group_mode_attributes_and_links_stay_and_no_half_file_is_left) {
    const std::string old_bytes = "old contents\r\n";
    const std::string new_bytes = "601234567\r\n\r\n";
    struct Case {
        const char* what;
        // Makes the file "unit.sim" in the folder, returns the name to save to.
        std::function<fs::path(const Temp_Folder&)> make;
        // Has an effect only for root; otherwise the child keeps the user of the suite, and the
        // file is that user's own.
        bool as_another_user; // the save runs as nobody when the suite runs as root
        // Runs in the child just before the save, with the path to be saved to. Null where there
        // is nothing to prepare.
        std::function<void(const fs::path&)> prepare_child;
        Route route;
    };
    // Under the common umask 022 a new file would get 0644, so a save that forgot to carry over
    // 0640 shows up.
    auto plain = [&](const Temp_Folder& folder) {
        write_bytes(folder / "unit.sim", old_bytes);
        fs::permissions(folder / "unit.sim", fs::perms(0640));
        return folder / "unit.sim";
    };
    // Writable by nobody only through its group, in a folder of that group that keeps it for
    // new files.
    auto shared = [&](const Temp_Folder& folder) {
        write_bytes(folder / "unit.sim", old_bytes);
        set_note(folder / "unit.sim");
        if (as_root) {
            EXPECT_EQ(::chown(folder.path().c_str(), 0, nobody_group()), 0);
            EXPECT_EQ(::chown((folder / "unit.sim").c_str(), 0, nobody_group()), 0);
        }
        // The set-group-ID bit, 02000, makes new files in the folder take over its group instead
        // of that of the process.
        fs::permissions(folder.path(), fs::perms(02775));
        fs::permissions(folder / "unit.sim", fs::perms(0664));
        return folder / "unit.sim";
    };
    auto sticky = [&](const Temp_Folder& folder) {
        write_bytes(folder / "unit.sim", old_bytes);
        // The sticky bit, 01000, lets only the owner of a file or of the folder, and root, rename
        // over it. With 0666 another user may still write into the file, so only the way in place
        // is left.
        fs::permissions(folder.path(), fs::perms(01777));
        fs::permissions(folder / "unit.sim", fs::perms(0666));
        return folder / "unit.sim";
    };
    auto mount_over = [](const fs::path& target) {
        const fs::path source = target.parent_path() / "source.sim";
        // The child gets a mount table of its own, and its mounts are made private before the bind
        // mount, so that one does not spread back to the rest of the system.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            throw Child_Skip("no mount namespace of its own here: " +
                             std::string(std::strerror(errno)));
        if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            throw Child_Skip("cannot bind-mount a file here: " + std::string(std::strerror(errno)));
    };
    // As nobody, the child could not give a new file to root, so the owner survives only a write
    // in place. Without root there is no other owner, and the usual rename is expected.
    const Route another_owner = as_root ? Route::in_place : Route::renamed;
    const Case cases[] = {
        {"a file of the user's own", plain, false, nullptr, Route::renamed},
        {"an extended attribute",
         [&](const Temp_Folder& folder) {
             fs::path file = plain(folder);
             set_note(file);
             return file;
         },
         false, nullptr, Route::renamed},
        {"a hard link",
         [&](const Temp_Folder& folder) {
             // A rename would give unit.sim a new inode and leave "other name.sim" with the old
             // contents.
             fs::path file = plain(folder);
             fs::create_hard_link(file, folder / "other name.sim");
             return file;
         },
         false, nullptr, Route::in_place},
        {"another owner in a group-writable folder", shared, true, nullptr, another_owner},
        {"another owner in a sticky folder", sticky, true, nullptr, another_owner},
        // Seen from the mount namespace of the child: unit.sim is source.sim mounted over it.
        {"a bind-mounted file",
         [&](const Temp_Folder& folder) {
             // The parent does not see the mount, so it has to look for the new bytes and the old
             // identity in source.sim, the file that is really written.
             write_bytes(folder / "unit.sim", "the file under the mount\r\n");
             write_bytes(folder / "source.sim", old_bytes);
             return folder / "source.sim";
         },
         false, mount_over, Route::in_place},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "an extended attribute" && !attributes_kept()) {
            std::cout << "[  SKIPPED ] " << c.what << ": the file system of "
                      << fs::temp_directory_path() << " refuses user.* attributes\n";
            continue;
        }
        Temp_Folder folder;
        const fs::path file = c.make(folder);
        // Catches an ASSERT that failed inside set_note, after which the file is not as the case
        // needs it.
        if (::testing::Test::HasFatalFailure())
            return;
        const Identity before = identity_of(file);
        const ino_t inode = inode_of(file);
        const std::vector<std::string> names = names_in(folder.path());
        // The two paths differ only for the bind mount: the save goes to unit.sim, while the
        // checks read source.sim.
        const fs::path saved_as = c.prepare_child ? folder / "unit.sim" : file;

        auto outcome = run_in_child(
            c.as_another_user,
            [&] {
                if (c.prepare_child)
                    c.prepare_child(saved_as);
            },
            [&] {
                try {
                    replace_file(saved_as, new_bytes);
                } catch (const std::system_error& e) {
                    throw Error(e.what());
                }
            });

        // A case that cannot be set up here is announced and passed over, so the others still run;
        // GTEST_SKIP would end them all.
        if (!outcome.skipped.empty()) {
            std::cout << "[  SKIPPED ] " << c.what << ": " << outcome.skipped << "\n";
            continue;
        }
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(read_bytes(file), new_bytes);
        EXPECT_EQ(identity_of(file), before);
        // Works in both directions: the inode must stay for a write in place and must change for a
        // rename.
        EXPECT_EQ(inode_of(file) == inode, c.route == Route::in_place) << "the route taken";
        EXPECT_EQ(names_in(folder.path()), names);
    }
}
