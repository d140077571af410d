// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/temp_folder.h"

#include <filesystem>
#include <string>

namespace corvane::test_support {

// The by-id name of an adapter, pointing at whichever device is plugged in now, as udev puts a
// replugged adapter behind its /dev/serial/by-id name.
struct Adapter_Name {
    Adapter_Name() { std::filesystem::create_directories(folder / "by-id"); }
    // The link made anew, as udev and phone-sim make theirs.
    void point_at(const std::string& target) {
        std::filesystem::remove(path);
        std::filesystem::create_symlink(target, path);
    }

    Temp_Folder folder;
    const std::string path = (folder / "by-id/usb-modem-if00-port0").string();
};

} // namespace corvane::test_support
