// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace corvane::test_support {

// Raised by the preparation of a child when the machine does not allow what a case needs; the
// case is then skipped with this reason.
struct Child_Skip : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What an action run in a child process came to.
struct Child_Outcome {
    std::string skipped; // why the action could not be run; empty when it ran
    std::string error;   // the message of the corvane::Error it raised; empty when none
    std::string answer;  // what the action answered (see ask_in_child)
};

// Runs `action` in a child process after `prepare`, so that limits and a change of user stay in
// the child. With `unprivileged`, a root process first becomes "nobody": file permissions,
// exclusive opens and other users' locks do not hold for root. A Child_Skip from `prepare` comes
// back as the reason to skip; any other exception as an error beginning "unexpected: ".
Child_Outcome run_in_child(bool unprivileged, const std::function<void()>& prepare,
                           const std::function<void()>& action);

// The same for an action with an answer, which comes back in the outcome.
Child_Outcome ask_in_child(bool unprivileged, const std::function<void()>& prepare,
                           const std::function<std::string()>& action);

// Lets the unprivileged user of a child open `path` (a pseudo-terminal is its creator's alone):
// hands it over to "nobody" when this process is root; otherwise it is this user's already.
void hand_to_unprivileged(const std::string& path);

} // namespace corvane::test_support
