// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file under arbitrary bytes. The INI text: reading keeps every byte, a write
// changes only its own line or adds one, and what was written reads back. The settings: whatever
// the file holds, a value that reaches the program holds no control byte and is not overlong;
// the raw values, NUL and control bytes included, are refused by the port opening before
// anything is opened or locked, and the lock file naming takes any bytes.
#include "link/port_names.h"
#include "link/port_opener.h"
#include "link/serial_lock_files.h"
#include "link/stale_lock.h"
#include "model/port_settings.h"
#include "storage/ini_text.h"
#include "storage/setting_values.h"
#include "storage/settings_file.h"
#include "tests/support/require.h"
#include "tests/support/temp_folder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

using corvane::test_support::require;

namespace {

namespace fs = std::filesystem;

// Memory-backed where there is such a folder. Made at the first run and removed when the program
// exits: the program's folder, and an empty folder for lock files.
const corvane::test_support::Temp_Folder& work_folder() {
    static const corvane::test_support::Temp_Folder folder(
        fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    return folder;
}

void check_settings(std::string_view bytes) {
    const fs::path exe_dir = work_folder() / "program" / "";
    const fs::path locks = work_folder() / "locks";
    fs::create_directories(exe_dir);
    fs::create_directories(locks);
    std::ofstream(exe_dir / "Corvane_Programmer.ini", std::ios::binary | std::ios::trunc) << bytes;

    corvane::Port_Settings settings;
    corvane::Load_Settings(settings, exe_dir);
    for (const std::string* text : {&settings.Port_Number, &settings.Baud_Rate, &settings.Parity})
        require(!corvane::why_unusable_setting(*text));

    const corvane::Ini_Text ini(bytes);
    corvane::Port_Opener opener;
    opener.provide("DEMO", [](std::int32_t) { return corvane::Port_Handle::failed("provided"); });
    for (const char* key : {"Port_Number", "Baud_Rate", "Parity"}) {
        const std::string raw = ini.value("Settings", key).value_or("");
        const std::string name = corvane::port_name_from_text(raw);
        // Only a name that is refused is opened: any other could be a real device here.
        if (const auto why = corvane::why_no_port_name(name)) {
            const corvane::Port_Handle port = opener.Open_Port(name, "9600", raw);
            require(!port.is_open() && port.failure() == *why);
        }
        const std::string device = corvane::device_for_port_name(name);
        const std::string lock = corvane::lock_file_of(device, {locks.string()});
        require(lock.empty() || !fs::exists(lock));
        require(!corvane::stale_lock_of(device, {locks.string()}));
    }
    require(fs::is_empty(locks));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    corvane::Ini_Text ini(bytes);
    require(ini.bytes() == bytes);

    const auto parity = ini.value("Settings", "Parity");
    const auto other = ini.value("Other", "Port_Number");
    ini.set("Settings", "Port_Number", "COM9 test");
    ini.set("settings", "BAUD_RATE", "57600");
    ini.set("SETTINGS", "Timeout_for_command", "-5");
    const std::string written = ini.bytes();

    const corvane::Ini_Text reread(written);
    require(reread.value("Settings", "Port_Number") == "COM9 test");
    require(reread.value("Settings", "Baud_Rate") == "57600");
    require(reread.value("Settings", "Timeout_for_command") == "-5");
    require(reread.value("Settings", "Parity") == parity);
    require(reread.value("Other", "Port_Number") == other);
    // A write of the value already there adds nothing.
    ini.set("Settings", "Port_Number", "COM9 test");
    require(ini.bytes() == written);

    check_settings(bytes);
    return 0;
}
