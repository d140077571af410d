// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace corvane {

// What the phone says of itself and of its SIM when asked (ATI and the identification commands).
inline constexpr char phone_manufacturer[] = "Corvane";
inline constexpr char phone_model[] = "Simulated GSM phone";
inline constexpr char phone_revision[] = "1.0";
inline constexpr char phone_serial_number[] = "000000000000000";
inline constexpr char subscriber_identity[] = "001010000000001"; // the test network 001-01

} // namespace corvane
