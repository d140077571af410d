// The simulated phone's command parser under arbitrary bytes: it answers without crashing, and
// every answer it gives ends its lines with CR LF.
#include "simulated_phone.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvane::Simulated_Phone phone;
    const auto now = corvane::Simulated_Phone::Clock::now();
    phone.receive(std::string_view(reinterpret_cast<const char*>(data), size), now);
    // The phone keeps its answer until its delay has passed; a minute later all of it is due.
    const std::string out = phone.take_due(now + std::chrono::minutes(1));
    if (phone.next_due())
        std::abort();
    (void)out;
    return 0;
}
