// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "station/station_log_lock.h"
#include "storage/appended_file.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// What became of one SIM, as the log's result column says it.
enum class Sim_Result { ok, failed, skipped, refused };
std::string result_word(Sim_Result result);

// The detail of a refused line whose card refused the batch PIN begins with this.
inline constexpr const char* wrong_pin_detail = "wrong PIN";

// One line of the log: one SIM event.
struct Log_Line {
    std::chrono::system_clock::time_point time;
    std::string unit;   // the unit written (ok, failed) or the one the SIM got before (skipped)
    std::string iccid;  // empty when the modem gave none
    std::string number; // the SIM's own number; empty when it stores none or the phone won't say
    std::string port;
    Sim_Result result = Sim_Result::ok;
    std::string detail; // why it failed or was refused, in words
};

// "2026-12-16T18:42:30Z": a time in UTC to the second.
std::string log_time(std::chrono::system_clock::time_point time);

// The log of a station, a CSV file with the header time,unit,iccid,port,result,detail and one
// line per SIM event. A log that is there already is carried on: its units logged ok are done,
// their SIMs known. Lines are only ever appended, each on the disk before append returns; lanes
// append from threads of their own and their lines never mix. One station at a time holds a log,
// for as long as this object lives: two stations on one log would both program a unit that it
// does not have yet.
class Station_Log {
public:
    // A file that cannot be opened or written, that is no station log (another header, a broken
    // line) or that another station holds, is a corvane::Error naming it: nothing is appended to
    // it then.
    explicit Station_Log(const std::filesystem::path& file);

    void append(const Log_Line& line); // a failure is a corvane::Error

    // Logged ok, and not asked to be programmed again since.
    bool unit_done(const std::string& unit) const;
    // Whether the batch PIN was given to the SIM and refused: it is never given again.
    bool pin_refused_by(const std::string& iccid) const;
    // The unit a SIM was programmed as, by its ICCID. A unit asked to be programmed again does
    // not hold its newest SIM until it is logged ok again: that SIM may take it again.
    std::optional<std::string> unit_of_sim(const std::string& iccid) const;

    // The SIM a unit was programmed on last: its newest ok line wins. Earlier SIMs of the unit
    // stay known as programmed before (unit_of_sim), so none takes another unit.
    struct Programmed_Sim {
        std::string iccid;
        std::string number;
    };
    std::optional<Programmed_Sim> sim_of_unit(const std::string& unit) const;
    // For this station only, `unit` is not done until it is logged ok again. Nothing is written:
    // a log carried on later takes the newest ok line of each unit, so a unit programmed again is
    // done then, and one that was not is done as it was before.
    void program_again(const std::string& unit);

    static constexpr const char* header = "time,unit,iccid,number,port,result,detail";
    // The header of logs written before the own number was logged: such a log is carried on,
    // given the number column (empty in its earlier lines) first.
    static constexpr const char* header_without_number = "time,unit,iccid,port,result,detail";

private:
    void read_earlier(const std::string& text);
    void append_text(const std::string& text);

    std::filesystem::path m_path;
    Station_Log_Lock m_lock; // before the file is read
    Appended_File m_file;
    mutable std::mutex m_mutex;
    void programmed(const std::string& unit, Programmed_Sim sim); // m_mutex held, or reading

    std::map<std::string, std::string> m_unit_of_sim;
    std::map<std::string, Programmed_Sim> m_sim_of_unit;
    std::set<std::string> m_again;          // units to be programmed again
    std::set<std::string> m_pin_refused_by; // SIMs that refused the batch PIN
};

// The default log: beside the units file, named after it with "-log.csv".
std::filesystem::path default_log_path(const std::filesystem::path& units_file);

} // namespace corvane
