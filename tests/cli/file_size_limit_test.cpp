// SPDX-License-Identifier: GPL-3.0-or-later
// corvane and its station under a file size limit of nothing (ulimit -f 0), the limit's signal at
// its default as a shell leaves it: each fails in the system's words and leaves nothing behind,
// neither a lock file that would keep the port from everyone nor an unfinished backup nor an
// empty log.
#include "link/serial_lock_files.h"
#include "tests/cli/run_corvane.h"
#include "tests/link/pty_phone.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;
namespace fs = std::filesystem;

namespace {

// Every file under `folder`, folders left out.
std::vector<std::string> files_under(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (!item.is_directory())
            files.push_back(fs::relative(item.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// corvane's exit code, or "ended by signal N", and its standard error, run where no file may
// grow: standard error goes through a pipe, which the limit does not touch.
std::string run_with_no_room(const std::vector<std::string>& args) {
    const auto no_room = [] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit nothing{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &nothing) != 0)
            throw Child_Skip("cannot limit the file size");
    };
    const Child_Outcome outcome = ask_in_child(false, no_room, [&] {
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0)
            return std::string("no pipe");
        const Result result = run_corvane(args, pipe_ends[1]);
        ::close(pipe_ends[1]);
        std::string err;
        char buffer[4096];
        for (ssize_t count; (count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
            err.append(buffer, static_cast<std::size_t>(count));
        ::close(pipe_ends[0]);
        return (result.code < 0 ? std::string("ended by a signal") : std::to_string(result.code)) +
               "\n" + err;
    });
    EXPECT_EQ(outcome.skipped + outcome.error, "");
    return outcome.answer;
}

} // namespace

TEST(File_Size_Limit, every_file_a_run_cannot_write_is_told_and_none_is_left_behind) {
    Pty_Phone phone;
    Temp_Folder dir;
    const Scoped_Variable state("XDG_STATE_HOME", (dir / "state").string());
    fs::create_directories(dir / "work");
    const fs::path work = dir / "work";
    // Written before the limit: a template and a units file the station reads.
    write_bytes(work / "unit.sim", std::string(16 * 3, '\n'));
    write_bytes(work / "units.csv", "unit,81\nAlpha,612345678\n");
    const std::vector<std::string> before = files_under(work);
    const std::string lock = lock_file_of(phone.path());
    ASSERT_FALSE(lock.empty());

    const struct {
        std::vector<std::string> args;
        std::string told; // a line of standard error
    } cases[] = {
        {{"erase", "--port", phone.path()},
         phone.path() + ": cannot write the lock file " + lock + ": File too large."},
        {{"read", (work / "read.sim").string(), "--port", "DEMO"},
         "No backup of the SIM was kept. Cannot write a backup in " +
             (dir / "state/corvane/backups").string() + ": File too large."},
        {{"read", (work / "read.sim").string(), "--port", "DEMO"},
         (work / "read.sim").string() + ": File too large."},
        {{"station", (work / "unit.sim").string(), "--units", (work / "units.csv").string(),
          "--log", (work / "log.csv").string(), "--port", phone.path()},
         (work / "log.csv").string() + ": File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.told);
        const std::string said = run_with_no_room(c.args);
        const std::string code = said.substr(0, said.find('\n'));
        EXPECT_NE(code, "ended by a signal");
        EXPECT_NE(code, "0");
        EXPECT_NE(said.find("\n" + c.told + "\n"), std::string::npos) << said;
        EXPECT_EQ(said.find("I/O error"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(lock));
        EXPECT_EQ(files_under(work), before);
        if (fs::exists(dir / "state")) {
            EXPECT_EQ(files_under(dir / "state"), std::vector<std::string>{});
        }
    }
}
