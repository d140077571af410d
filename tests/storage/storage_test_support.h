#pragma once

#include "model/error.h"
#include "tests/support/recording_sink.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::test_support {

namespace fs = std::filesystem;

fs::path fixture(const std::string& name);
std::vector<std::string> names_in(const fs::path& folder);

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

} // namespace corvane::test_support
