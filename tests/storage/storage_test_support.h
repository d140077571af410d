#pragma once

#include "model/error.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::testing {

namespace fs = std::filesystem;

// A fresh folder that anyone may write in (so an unprivileged child can use it), removed with
// everything in it at the end, whatever rights the test left on it.
class Temp_Folder {
public:
    Temp_Folder();
    ~Temp_Folder();
    Temp_Folder(const Temp_Folder&) = delete;
    Temp_Folder& operator=(const Temp_Folder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

fs::path fixture(const std::string& name);
std::string read_bytes(const fs::path& file);
void write_bytes(const fs::path& file, const std::string& bytes);
std::vector<std::string> names_in(const fs::path& folder);

struct Recording_Sink : Error_Sink {
    void show_error(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Raised by the preparation of a child when the machine does not allow what a case needs; the
// case is then skipped with this reason.
struct Child_Skip : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What an action run in a child process came to.
struct Child_Outcome {
    std::string skipped; // why the action could not be run; empty when it ran
    std::string error;   // the message of the corvane::Error it raised; empty when none
};

// Runs `action` in a child process after `prepare`, so that limits and a change of user stay in
// the child. With `unprivileged`, a root process first becomes "nobody": file permissions do not
// hold for root. A Child_Skip from `prepare` comes back as the reason to skip; any other
// exception as an error beginning "unexpected: ".
Child_Outcome run_in_child(bool unprivileged, const std::function<void()>& prepare,
                           const std::function<void()>& action);

} // namespace corvane::testing
