// SPDX-License-Identifier: GPL-3.0-or-later
// The AT exchange fed an arbitrary answer byte by byte: it always ends with a verdict on its own
// final line, the phonebook line it keeps is a whole line with "CPBR" at characters 2 to 5, and
// the number taken from it holds no double quote and no NUL.
#include "link/at_exchange.h"
#include "link/phonebook_commands.h"
#include "tests/support/require.h"
#include "tests/support/scripted_exchange.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace corvane::test_support;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The phone answers the command with the input, then falls silent; only Timer1 ever comes
    // while the exchange waits.
    Scripted_Exchange scripted(std::string(reinterpret_cast<const char*>(data), size), 300);
    corvane::At_Exchange& exchange = scripted.exchange;
    exchange.CPBR_Line = "stale";
    const corvane::Verdict verdict = scripted.send("AT+CPBR=81\r\n");

    // The verdict names its own final line: none after a time-out, "OK" for an OK.
    using Kind = corvane::Verdict::Kind;
    require(verdict.command == "AT+CPBR=81");
    require((verdict.kind == Kind::timed_out) == verdict.final_line.empty());
    require((verdict.kind == Kind::ok) == (verdict.final_line == "OK"));
    const std::string& line = exchange.CPBR_Line;
    require(line == "stale" || (line.size() >= 5 && line.compare(1, 4, "CPBR") == 0 &&
                                line.find_first_of("\r\n") == std::string::npos));
    const std::string value = corvane::cpbr_value(line);
    require(value.find('"') == std::string::npos && value.find('\0') == std::string::npos);
    return 0;
}
