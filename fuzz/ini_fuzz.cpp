// The INI text under arbitrary bytes: reading keeps every byte, a write changes only its own line
// or adds one, and what was written reads back.
#include "storage/ini_text.h"
#include "tests/support/require.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using corvane::test_support::require;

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
    return 0;
}
