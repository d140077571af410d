// SPDX-License-Identifier: GPL-3.0-or-later
// corvane station run as a process against simulated phones with trays of SIM cards on
// pseudo-terminals: the test plays the installer, putting the next card in after each SIM event.
#include "phone/pseudo_terminal.h"
#include "phone/threaded_phone.h"
#include "tests/support/phonebooks.h"
#include "tests/support/running_program.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace corvane;
using namespace corvane::test_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The backups of the runs go to a folder of the test program's own.
class Station_State_Home {
public:
    fs::path backups() const { return m_dir.path() / "corvane" / "backups"; }

private:
    Temp_Folder m_dir;
    Scoped_Variable m_variable{"XDG_STATE_HOME", m_dir.path().string()};
};
const Station_State_Home station_state_home;

const std::vector<std::string> batch_template{"612345678", "698765432", "",         "555",
                                              "4711",      "0",         "600",      "255",
                                              "11110011",  "00000101",  "00000011", "00000011",
                                              "11111111",  "00000000",  "10000001", "01111110"};

std::string template_text() {
    std::string text;
    for (const auto& line : batch_template)
        text += line + "\r\n";
    return text;
}

// The template with some entries of its own.
std::vector<std::string> with_entries(std::map<int, std::string> entries) {
    std::vector<std::string> numbers = batch_template;
    for (const auto& [entry, text] : entries)
        numbers[static_cast<std::size_t>(entry - first_entry)] = text;
    return numbers;
}

// A location outside 81..96 that each card holds for itself and no station may touch.
constexpr int own_location = 1;

std::vector<Sim_Card> tray_of(int count, int first_number = 0) {
    std::vector<Sim_Card> cards;
    for (int i = 0; i < count; ++i) {
        Sim_Card card;
        card.phonebook.store(own_location, {"70000" + std::to_string(first_number + i), 129, "me"});
        card.iccid = made_up_iccid(static_cast<std::size_t>(first_number + i));
        card.own_number = "+3465000" + std::to_string(1000 + first_number + i);
        cards.push_back(std::move(card));
    }
    return cards;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool is_event(const std::string& line) {
    for (const char* word : {"ok: ", "failed: ", "skipped: ", "refused: "})
        if (line.find(word) != std::string::npos && line.find(word) < 40)
            return true;
    return false;
}

struct Station_Run {
    Result result;
    int end_signal = 0;
    std::vector<std::string> events;
    std::vector<std::string> log; // the log's lines after the run
};

// A batch: a template, a units file and a log in a folder of their own, and the phones.
class Batch {
public:
    explicit Batch(std::string units) {
        write_bytes(m_dir / "unit.sim", template_text());
        write_bytes(m_dir / "units.csv", units);
    }
    fs::path log() const { return m_dir / "units-log.csv"; }

    // Runs the station on the phones; after each SIM event on a phone's lane, `on_event` may act
    // on that phone, and then its next card goes in.
    Station_Run run(const std::vector<Threaded_Phone*>& phones,
                    const std::function<void(Threaded_Phone&, const std::string&)>& on_event = {},
                    const std::function<void(Running_Program&)>& meanwhile = {}) {
        // An answer limit that no modem here waits out, however busy the machine.
        std::vector<std::string> args{"station",   (m_dir / "unit.sim").string(),
                                      "--units",   (m_dir / "units.csv").string(),
                                      "--timeout", "60000"};
        args.insert(args.end(), m_extra_args.begin(), m_extra_args.end());
        for (Threaded_Phone* phone : phones) {
            args.push_back("--port");
            args.push_back(m_port.empty() ? phone->path() : m_port);
        }
        Running_Program program(CORVANE_PATH, args, m_err_fd);
        if (meanwhile)
            meanwhile(program);
        Station_Run run;
        while (auto line = program.next_line(20s)) {
            if (!is_event(*line))
                continue;
            run.events.push_back(*line);
            Threaded_Phone& phone = phone_of(phones, *line);
            if (on_event)
                on_event(phone, *line);
            if (m_until_slot_seen_empty) {
                phone.with_phone([](Simulated_Phone& p) { p.take_sim_out(); });
                m_until_slot_seen_empty(*line);
            }
            phone.with_phone([](Simulated_Phone& p) { p.put_next_sim_in(); });
        }
        if (!program.output_ended()) {
            ADD_FAILURE() << "the station said nothing for 20 s: stopped";
            program.send_signal(SIGKILL);
        }
        run.result = program.wait();
        run.end_signal = program.end_signal();
        if (fs::exists(log()))
            run.log = lines_of(read_bytes(log()));
        return run;
    }

    Temp_Folder m_dir;
    std::vector<std::string> m_extra_args;
    // Each SIM taken out before the next goes in: called with the SIM's event once it is out, to
    // wait until the station has seen the slot empty.
    std::function<void(const std::string& event)> m_until_slot_seen_empty;
    std::string m_port; // the one phone's port by another name, such as a link to it
    int m_err_fd = -1;

private:
    static Threaded_Phone& phone_of(const std::vector<Threaded_Phone*>& phones,
                                    const std::string& line) {
        for (Threaded_Phone* phone : phones)
            if (line.starts_with(phone->path() + ": "))
                return *phone;
        return *phones.front();
    }
};

std::unique_ptr<Threaded_Phone> phone_with(std::vector<Sim_Card> cards,
                                           Phone_Options options = {}) {
    auto phone = std::make_unique<Threaded_Phone>(std::move(options));
    phone->with_phone([&](Simulated_Phone& p) { p.load_tray(std::move(cards)); });
    return phone;
}

// The terminal the station's standard error goes to, as the installer's screen: read all along,
// so that the station never waits for it, and kept whole, so that the test can wait for what the
// station tells the installer.
class Installer_Screen {
public:
    Installer_Screen() = default;
    ~Installer_Screen() { close_and_read_the_rest(); }

    // For the station's standard error.
    int err_fd() const { return m_err; }
    std::string shown() {
        const std::lock_guard lock(m_mutex);
        return m_shown;
    }
    // Waits until the station has seen the slot empty (or the modem away) since it told the
    // installer to remove the SIM of `unit`.
    bool shows_empty_slot_after(const std::string& unit) {
        for (auto end = std::chrono::steady_clock::now() + 60s;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(10ms)) {
            const std::string text = shown();
            const std::size_t removed = text.find("Remove the SIM: unit " + unit + " ");
            if (removed != std::string::npos &&
                text.find("Insert the next SIM", removed) != std::string::npos)
                return true;
        }
        return false;
    }
    // Once the station has ended: reads what it left on the terminal, to the last byte.
    void close_and_read_the_rest() {
        if (m_err >= 0)
            ::close(std::exchange(m_err, -1));
        m_ended = true;
        if (m_reader.joinable())
            m_reader.join();
    }

private:
    void read() {
        char buffer[512];
        for (;;) {
            pollfd p{m_terminal.master(), POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) {
                if (m_ended)
                    return; // nothing left to read
                continue;
            }
            const ssize_t n = ::read(m_terminal.master(), buffer, sizeof buffer);
            if (n <= 0)
                return;
            const std::lock_guard lock(m_mutex);
            m_shown.append(buffer, static_cast<std::size_t>(n));
        }
    }

    Pseudo_Terminal m_terminal;
    int m_err = ::open(m_terminal.device_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::mutex m_mutex;
    std::string m_shown;
    std::atomic<bool> m_ended = false;
    std::thread m_reader{[this] { read(); }};
};

std::vector<Sim_Card> cards_of(Threaded_Phone& phone) {
    return phone.with_phone([](Simulated_Phone& p) { return p.tray(); });
}

// A log line: its time in UTC to the second, then the rest as given.
void expect_log_line(const std::string& line, const std::string& rest) {
    static const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
    ASSERT_GT(line.size(), 21u) << line;
    EXPECT_TRUE(std::regex_match(line.substr(0, 20), time)) << line;
    EXPECT_EQ(line.substr(20), "," + rest);
}

const std::string log_header = "time,unit,iccid,number,port,result,detail";

} // namespace

class Three_Units_On_Three_Cards : public testing::TestWithParam<Iccid_Answer> {};

// Semicolons, a byte-order mark, CR LF and a quoted name with the separator in it, as a
// spreadsheet saves them; each modem gives the ICCID its own way, or only through AT+CRSM.
TEST_P(Three_Units_On_Three_Cards, each_card_gets_its_unit_and_nothing_else_changes) {
    Batch batch("\xEF\xBB\xBFunit;81;85\r\nAlpha;611111111;\r\nBravo;622222222;1234\r\n"
                "\"Charlie; north\";633333333;\r\n");
    auto cards = tray_of(3);
    cards[1].iccid = "8999000000000000027"; // 19 digits: EF_ICCID pads it with F
    Phone_Options options;
    options.iccid_answer = GetParam();
    auto phone = phone_with(cards, options);

    const Station_Run run = batch.run({phone.get()});
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_EQ(run.events, (std::vector<std::string>{
                              "ok: unit Alpha on SIM " + cards[0].iccid,
                              "ok: unit Bravo on SIM " + cards[1].iccid,
                              "ok: unit Charlie; north on SIM " + cards[2].iccid,
                          }));
    EXPECT_EQ(run.result.last_line(),
              "3 units programmed, 0 failed attempts, 0 SIMs skipped, 0 SIMs refused; 3 of 3 units "
              "done");

    const auto after = cards_of(*phone);
    const std::vector<std::vector<std::string>> expected{
        with_entries({{81, "611111111"}}),
        with_entries({{81, "622222222"}, {85, "1234"}}),
        with_entries({{81, "633333333"}}),
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(numbers_in(after[i].phonebook), expected[i]) << "card " << i;
        EXPECT_EQ(after[i].phonebook.find(own_location)->number, "70000" + std::to_string(i));
        EXPECT_EQ(after[i].phonebook.used(), 17u);
    }
    ASSERT_EQ(run.log.size(), 4u);
    EXPECT_EQ(run.log[0], log_header);
    expect_log_line(run.log[1], "Alpha," + cards[0].iccid + "," + cards[0].own_number + "," +
                                    phone->path() + ",ok,");
    expect_log_line(run.log[2], "Bravo," + cards[1].iccid + "," + cards[1].own_number + "," +
                                    phone->path() + ",ok,");
    expect_log_line(run.log[3], "\"Charlie; north\"," + cards[2].iccid + "," + cards[2].own_number +
                                    "," + phone->path() + ",ok,");
}

std::string iccid_form_name(const testing::TestParamInfo<Iccid_Answer>& info) {
    static const char* const names[] = {"plus_ccid", "plus_iccid", "bare_digits",
                                        "ccid_refused_so_crsm"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Iccid_Forms, Three_Units_On_Three_Cards,
                         testing::Values(Iccid_Answer::ccid, Iccid_Answer::iccid,
                                         Iccid_Answer::bare, Iccid_Answer::refused),
                         iccid_form_name);

TEST(Station, a_card_that_asks_for_its_pin_uses_no_unit_and_gets_no_pin) {
    Batch batch("unit,81\nAlpha,611111111\nBravo,622222222\n");
    auto cards = tray_of(3);
    cards[0].pin = "1234";
    const Phonebook locked_before = cards[0].phonebook;
    auto phone = phone_with(cards);

    const Station_Run run = batch.run({phone.get()});
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    ASSERT_EQ(run.events.size(), 3u);
    EXPECT_EQ(run.events[0], "refused: SIM " + cards[0].iccid +
                                 ": The SIM asks for its PIN: give the station the batch PIN, or "
                                 "unlock the SIM in a phone");
    EXPECT_EQ(run.events[1], "ok: unit Alpha on SIM " + cards[1].iccid);
    EXPECT_EQ(run.events[2], "ok: unit Bravo on SIM " + cards[2].iccid);
    EXPECT_EQ(cards_of(*phone)[0].phonebook, locked_before);
    EXPECT_EQ(cards_of(*phone)[0].pin_tries, 3);
    ASSERT_EQ(run.log.size(), 4u);
    EXPECT_TRUE(run.log[1].find(",," + cards[0].iccid + ",," + phone->path() + ",refused,") !=
                std::string::npos)
        << run.log[1];
}

// The batch PIN is given once to each card that asks for its PIN, and never where a wrong PIN
// could block the card: not to one that asks for its PUK, has fewer than three tries left, or
// refused it before (even in an earlier run). The PIN is in no log line and no output.
TEST(Station, a_batch_pin_unlocks_the_cards_it_fits_and_never_blocks_one) {
    const std::string pin = "97531";
    Batch batch("unit,81\nAlpha,611111111\nBravo,622222222\n");
    write_bytes(batch.m_dir / "pin.txt", pin + "\r\n");
    batch.m_extra_args = {"--pin-file", (batch.m_dir / "pin.txt").string(), "--pin-off"};
    auto cards = tray_of(5);
    struct Card_Lock {
        std::string pin;
        int tries;
    };
    const Card_Lock locks[] = {{pin, 3}, {"86420", 3}, {pin, 2}, {pin, 0}, {"", 3}};
    for (std::size_t i = 0; i < 5; ++i) {
        cards[i].pin = locks[i].pin;
        cards[i].pin_tries = locks[i].tries;
    }
    auto phone = phone_with(cards);

    const Station_Run run = batch.run({phone.get()});
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    const std::string sim = "SIM ";
    EXPECT_EQ(run.events,
              (std::vector<std::string>{
                  "ok: unit Alpha on " + sim + cards[0].iccid,
                  "refused: " + sim + cards[1].iccid + ": wrong PIN: 2 tries left",
                  "refused: " + sim + cards[2].iccid +
                      ": The SIM has only 2 tries of its PIN left: it was not tried, so that it "
                      "can never be blocked",
                  "refused: " + sim + cards[3].iccid +
                      ": The SIM asks for its PUK: it was not tried, unlock it in a phone",
                  "ok: unit Bravo on " + sim + cards[4].iccid,
              }));
    const auto after = cards_of(*phone);
    const int tries_after[] = {3, 2, 2, 0, 3};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(after[i].pin_tries, tries_after[i]) << "card " << i;
    EXPECT_FALSE(after[0].pin_lock) << "--pin-off";
    EXPECT_EQ(numbers_in(after[0].phonebook), with_entries({{81, "611111111"}}));
    ASSERT_EQ(run.log.size(), 6u);
    expect_log_line(run.log[1], "Alpha," + cards[0].iccid + "," + cards[0].own_number + "," +
                                    phone->path() + ",ok,");
    const std::string log = read_bytes(batch.log());
    EXPECT_EQ(log.find(pin), std::string::npos);
    EXPECT_EQ(run.result.out.find(pin), std::string::npos);
    EXPECT_EQ(run.result.err.find(pin), std::string::npos);

    // The card that refused the PIN comes back in a later run: it is not tried again.
    write_bytes(batch.m_dir / "units.csv",
                "unit,81\nAlpha,611111111\nBravo,622222222\nCharlie,633333333\n");
    auto back = phone_with({after[1], tray_of(1, 5)[0]});
    const Station_Run again = batch.run({back.get()});
    EXPECT_EQ(again.result.code, 0) << again.result.err;
    ASSERT_EQ(again.events.size(), 2u);
    EXPECT_EQ(again.events[0], "refused: " + sim + cards[1].iccid +
                                   ": it refused the batch PIN before; not tried again");
    EXPECT_TRUE(again.events[1].starts_with("ok: unit Charlie on ")) << again.events[1];
    EXPECT_EQ(cards_of(*back)[0].pin_tries, 2);
}

// The PIN file is read before anything is sent; what it holds is never shown.
TEST(Station, a_pin_file_without_a_pin_sends_nothing) {
    Batch batch("unit,81\nAlpha,611111111\n");
    auto phone = phone_with(tray_of(1));
    for (const std::string& text : {std::string("12a45\n"), std::string("123\n"), std::string()}) {
        write_bytes(batch.m_dir / "pin.txt", text);
        batch.m_extra_args = {"--pin-file", (batch.m_dir / "pin.txt").string()};
        const Station_Run run = batch.run({phone.get()});
        EXPECT_EQ(run.result.code, 5) << text;
        EXPECT_NE(run.result.err.find("its first line must be the batch PIN"), std::string::npos)
            << run.result.err;
        if (!text.empty()) {
            EXPECT_EQ(run.result.err.find(text.substr(0, 3)), std::string::npos) << run.result.err;
        }
        EXPECT_FALSE(fs::exists(batch.log()));
    }
    EXPECT_EQ(phone->with_phone([](Simulated_Phone& p) { return p.lines_received(); }), 0u);
}

TEST(Station, a_restart_skips_the_card_of_a_unit_the_log_has_done) {
    Batch batch("unit,81\nAlpha,611111111\nBravo,622222222\n");
    auto cards = tray_of(2);
    const std::string earlier =
        log_header + "\n2026-12-16T18:42:30Z,Alpha," + cards[0].iccid + ",,COM9,ok,\n";
    write_bytes(batch.log(), earlier);
    const Phonebook done_before = cards[0].phonebook;
    auto phone = phone_with(cards);

    const Station_Run run = batch.run({phone.get()});
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_EQ(run.events, (std::vector<std::string>{
                              "skipped: SIM " + cards[0].iccid + " holds unit Alpha already",
                              "ok: unit Bravo on SIM " + cards[1].iccid,
                          }));
    EXPECT_EQ(cards_of(*phone)[0].phonebook, done_before);
    EXPECT_EQ(numbers_in(cards_of(*phone)[1].phonebook), with_entries({{81, "622222222"}}));
    const std::string log = read_bytes(batch.log());
    EXPECT_TRUE(log.starts_with(earlier)) << "an earlier log is only added to";
    ASSERT_EQ(run.log.size(), 4u);
    expect_log_line(run.log[2], "Alpha," + cards[0].iccid + "," + cards[0].own_number + "," +
                                    phone->path() + ",skipped,programmed as unit Alpha before");
}

TEST(Station, a_bad_units_file_touches_nothing_and_lists_every_problem) {
    struct Case {
        const char* name;
        std::string units;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"a letter in a number",
         "unit,86\nAlpha,4a11\n",
         {"units.csv line 2, column 2 (entry 86): '4a11' is not a valid integer value"}},
        {"a duplicate name",
         "unit,81\nAlpha,1\nBravo,2\nAlpha,3\n",
         {"units.csv line 4, column 1: the unit \"Alpha\" is already on line 2"}},
        {"an empty name", "unit,81\n,1\n", {"units.csv line 2, column 1: the unit has no name"}},
        {"a quote in a cell",
         "unit,81\nAl\"pha,1\n",
         {"units.csv line 2, column 1: a double quote inside a cell"}},
        {"a quote never closed",
         "unit,81\nAlpha,\"1\n",
         {"units.csv line 2, column 2: a double quote that is never closed"}},
        {"a quote in a number",
         "unit,81\nAlpha,\"61\"\"2\"\n",
         {"units.csv line 2: Entry 81 cannot be sent to the phone: its character 3 is a double "
          "quote"}},
        {"an unknown column",
         "unit,81,98\nAlpha,1,2\n",
         {"units.csv line 1, column 3: unknown column \"98\": the columns are unit, iccid and 81 "
          "to "
          "96"}},
        {"no unit column", "name,81\nAlpha,1\n", {"units.csv line 1: no column \"unit\""}},
        {"values the rules rewrite, each listed",
         "unit;88;89\nAlpha;256;11110011\nBravo;25;2\n",
         {"units.csv line 2, column 2 (entry 88): \"256\" becomes \"25\" by the entry's rules",
          "units.csv line 3, column 3 (entry 89): \"2\" becomes \"00000000\" by the entry's "
          "rules"}},
    };
    auto phone = phone_with(tray_of(1));
    const Phonebook before = cards_of(*phone)[0].phonebook;
    for (const Case& c : cases) {
        Batch batch(c.units);
        const Station_Run run = batch.run({phone.get()});
        EXPECT_EQ(run.result.code, 5) << c.name;
        for (const std::string& problem : c.problems)
            EXPECT_NE(run.result.err.find(problem), std::string::npos) << c.name << "\n"
                                                                       << run.result.err;
        EXPECT_NE(run.result.err.find("Nothing was sent"), std::string::npos) << c.name;
        EXPECT_FALSE(fs::exists(batch.log())) << c.name;
    }
    EXPECT_EQ(phone->with_phone([](Simulated_Phone& p) { return p.bytes_received(); }), 0u);
    EXPECT_EQ(cards_of(*phone)[0].phonebook, before);
}

TEST(Station, a_unit_that_fails_at_an_entry_goes_onto_the_next_card) {
    Batch batch("unit,81\nAlpha,611111111\nBravo,622222222\n");
    auto cards = tray_of(3);
    Phone_Options faulty;
    faulty.fault_location = 85;
    faulty.fault = Location_Fault::error;
    auto phone = phone_with(cards, faulty);

    const Station_Run run = batch.run({phone.get()}, [](Threaded_Phone& p, const std::string&) {
        p.set_options({}); // the next card is a good one
    });
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    ASSERT_EQ(run.events.size(), 3u);
    EXPECT_TRUE(run.events[0].starts_with("failed: unit Alpha on SIM " + cards[0].iccid +
                                          ": The phone refused AT+CPBW=85,\"4711\" (entry 85)"))
        << run.events[0];
    EXPECT_EQ(run.events[1], "ok: unit Alpha on SIM " + cards[1].iccid);
    EXPECT_EQ(run.events[2], "ok: unit Bravo on SIM " + cards[2].iccid);
    EXPECT_EQ(run.result.last_line(),
              "2 units programmed, 1 failed attempt, 0 SIMs skipped, 0 SIMs refused; 2 of 2 units "
              "done");
    const auto after = cards_of(*phone);
    EXPECT_EQ(numbers_in(after[0].phonebook, 81, 86),
              (std::vector<std::string>{"611111111", "698765432", "", "555", "<none>", "<none>"}));
    EXPECT_EQ(numbers_in(after[1].phonebook), with_entries({{81, "611111111"}}));
    ASSERT_EQ(run.log.size(), 4u);
    EXPECT_NE(run.log[1].find(",Alpha," + cards[0].iccid + "," + cards[0].own_number + "," +
                              phone->path() + ",failed,"),
              std::string::npos)
        << run.log[1];
}

// The modem unplugged after the first SIM and plugged in again with the next one: its port is a
// link, as /dev/serial/by-id/... is, that goes with the modem and comes back made anew.
TEST(Station, a_modem_unplugged_and_plugged_in_again_goes_on_with_the_next_sim) {
    Batch batch("unit,81\nAlpha,611111111\nBravo,622222222\n");
    const auto first_cards = tray_of(1, 0), second_cards = tray_of(1, 1);
    auto first = phone_with(first_cards);
    std::unique_ptr<Threaded_Phone> second;
    const fs::path link = batch.m_dir / "usb-modem-if00";
    fs::create_symlink(first->path(), link);
    batch.m_port = link.string();
    Installer_Screen screen; // where the station says it found the modem away
    const Scoped_Variable term("TERM", "xterm");
    batch.m_err_fd = screen.err_fd();

    const Station_Run run =
        batch.run({first.get()}, [&](Threaded_Phone& phone, const std::string&) {
            if (second)
                return;
            phone.hang_up();
            fs::remove(link);
            EXPECT_TRUE(screen.shows_empty_slot_after("Alpha")) << screen.shown();
            second = phone_with(second_cards);
            fs::create_symlink(second->path(), link);
        });
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_EQ(run.events,
              (std::vector<std::string>{"ok: unit Alpha on SIM " + first_cards[0].iccid,
                                        "ok: unit Bravo on SIM " + second_cards[0].iccid}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(numbers_in(cards_of(*second)[0].phonebook), with_entries({{81, "622222222"}}));
}

TEST(Station, two_lanes_with_two_trays_hand_each_unit_to_one_lane) {
    Batch batch("unit,81\nAlpha,611111111\nBravo,622222222\nCharlie,633333333\nDelta,644444444\n");
    auto first = phone_with(tray_of(2, 0));
    auto second = phone_with(tray_of(2, 10));

    const Station_Run run = batch.run({first.get(), second.get()});
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_EQ(run.events.size(), 4u);
    ASSERT_EQ(run.log.size(), 5u);
    const std::map<std::string, std::string> number_of{{"Alpha", "611111111"},
                                                       {"Bravo", "622222222"},
                                                       {"Charlie", "633333333"},
                                                       {"Delta", "644444444"}};
    std::map<std::string, std::string> iccid_of_unit;
    for (std::size_t i = 1; i < run.log.size(); ++i) {
        std::vector<std::string> cells;
        std::istringstream in(run.log[i].substr(21));
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        ASSERT_EQ(cells.size(), 5u) << run.log[i]; // the detail is empty
        EXPECT_EQ(cells[4], "ok");
        EXPECT_TRUE(iccid_of_unit.emplace(cells[0], cells[1]).second) << cells[0] << " twice";
    }
    EXPECT_EQ(iccid_of_unit.size(), 4u);
    for (Threaded_Phone* phone : {first.get(), second.get()})
        for (const Sim_Card& card : cards_of(*phone)) {
            std::string unit;
            for (const auto& [name, iccid] : iccid_of_unit)
                if (iccid == card.iccid)
                    unit = name;
            ASSERT_FALSE(unit.empty()) << card.iccid << " got no unit";
            EXPECT_EQ(numbers_in(card.phonebook), with_entries({{81, number_of.at(unit)}}));
        }
}

TEST(Station, a_modem_that_gives_no_iccid_stops_the_station) {
    Batch batch("unit,81\nAlpha,611111111\n");
    Phone_Options options;
    options.iccid_answer = Iccid_Answer::refused;
    options.sim_file_access = false;
    auto phone = phone_with(tray_of(1), options);
    const Phonebook before = cards_of(*phone)[0].phonebook;

    const Station_Run run = batch.run({phone.get()});
    EXPECT_EQ(run.result.code, 3);
    EXPECT_NE(run.result.err.find("cannot tell one SIM from another"), std::string::npos)
        << run.result.err;
    EXPECT_EQ(run.log, std::vector<std::string>{log_header});
    EXPECT_EQ(cards_of(*phone)[0].phonebook, before);
}

TEST(Station, stopped_during_a_write_it_finishes_the_entry_and_logs_the_unit_failed) {
    for (const int signal : {SIGINT, SIGTERM}) {
        Batch batch("unit,81\nAlpha,611111111\n");
        Phone_Options slow;
        slow.late_location = 88; // a slow SIM keeps the write going while the signal comes
        slow.late_delay = 250ms;
        auto phone = phone_with(tray_of(1), slow);
        const auto writing = [&] {
            return phone->with_phone([](Simulated_Phone& p) {
                const Phonebook_Entry* entry = p.phonebook().find(81);
                return entry && entry->number == "611111111";
            });
        };
        const Station_Run run = batch.run({phone.get()}, {}, [&](Running_Program& program) {
            for (int i = 0; i < 500 && !writing(); ++i)
                std::this_thread::sleep_for(10ms);
            program.send_signal(signal);
        });
        EXPECT_EQ(run.end_signal, signal) << run.result.err;
        ASSERT_EQ(run.events.size(), 1u) << run.result.out;
        EXPECT_TRUE(run.events[0].starts_with("failed: unit Alpha on SIM " + made_up_iccid(0) +
                                              ": Interrupted. Stopped before "
                                              "entry "))
            << run.events[0];
        EXPECT_EQ(run.result.last_line(), "0 units programmed, 1 failed attempt, 0 SIMs skipped, "
                                          "0 SIMs refused; 0 of 1 unit done, 1 left");
        const Phonebook after = cards_of(*phone)[0].phonebook;
        EXPECT_EQ(after.find(96), nullptr) << "nothing sent after the signal's entry";
        ASSERT_EQ(run.log.size(), 2u);
        EXPECT_NE(run.log[1].find(",failed,\"Interrupted. Stopped before entry "),
                  std::string::npos)
            << run.log[1];
    }
}

// The installer at a terminal: the bell with each SIM, a status line that names the next unit;
// each SIM taken out before the next goes in; and each SIM kept as a backup before it is written.
TEST(Station, on_a_terminal_it_rings_and_says_what_to_do_next) {
    Batch batch("unit,81\nAlpha,611111111\nBravo,622222222\n");
    auto phone = phone_with(tray_of(2));
    const Scoped_Variable term("TERM", "xterm");
    Installer_Screen screen;
    ASSERT_GE(screen.err_fd(), 0);
    const auto backups_before =
        fs::exists(station_state_home.backups())
            ? std::distance(fs::directory_iterator(station_state_home.backups()),
                            fs::directory_iterator())
            : 0;
    batch.m_extra_args = {"--backup"};
    batch.m_until_slot_seen_empty = [&](const std::string& event) {
        // Bravo is the last unit: the station ends rather than look for another SIM.
        if (event.find("unit Alpha") != std::string::npos) {
            EXPECT_TRUE(screen.shows_empty_slot_after("Alpha")) << screen.shown();
        }
    };
    batch.m_err_fd = screen.err_fd();
    const Station_Run run = batch.run({phone.get()});
    screen.close_and_read_the_rest();
    const std::string shown = screen.shown();

    EXPECT_EQ(run.result.code, 0);
    EXPECT_EQ(run.events.size(), 2u) << run.result.out;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\a'), 2) << shown;
    for (const char* text : {"Remove the SIM: unit Alpha done (next: unit Bravo)",
                             "Insert the next SIM (next: unit Bravo)", "Writing  entry 96"})
        EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
    EXPECT_EQ(std::distance(fs::directory_iterator(station_state_home.backups()),
                            fs::directory_iterator()),
              backups_before + 2);
}

TEST(Station, a_port_that_cannot_be_opened_stops_its_lane_with_the_reason) {
    Batch batch("unit,81\nAlpha,611111111\n");
    const fs::path missing = batch.m_dir / "no-such-modem";
    Running_Program program(CORVANE_PATH,
                            {"station", (batch.m_dir / "unit.sim").string(), "--units",
                             (batch.m_dir / "units.csv").string(), "--port", missing.string()});
    const Result result = program.wait();
    EXPECT_EQ(result.code, 4);
    EXPECT_NE(result.err.find(missing.string() + ": No such file or directory"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.last_line(),
              "0 units programmed, 0 failed attempts, 0 SIMs skipped, 0 SIMs refused; 0 of 1 unit "
              "done, 1 left");
    EXPECT_EQ(read_bytes(batch.log()), log_header + "\n");
}

// Units bound to their SIMs by an iccid column: each bound SIM gets its own unit whatever the
// order the SIMs come in (its ICCID in the file may end in the padding F), and a SIM bound to no
// unit takes the first unit bound to none, passing over the bound ones before it.
TEST(Station, a_unit_bound_to_a_sim_goes_to_that_sim_whatever_the_order) {
    const auto cards = tray_of(3);
    Batch batch("unit,iccid,81\nAlpha," + cards[2].iccid +
                ",611111111\nBravo,,622222222\nCharlie," + cards[0].iccid + "F,633333333\n");
    auto phone = phone_with(cards);

    const Station_Run run = batch.run({phone.get()});
    EXPECT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_EQ(run.events, (std::vector<std::string>{
                              "ok: unit Charlie on SIM " + cards[0].iccid,
                              "ok: unit Bravo on SIM " + cards[1].iccid,
                              "ok: unit Alpha on SIM " + cards[2].iccid,
                          }));
    const auto after = cards_of(*phone);
    EXPECT_EQ(numbers_in(after[0].phonebook), with_entries({{81, "633333333"}}));
    EXPECT_EQ(numbers_in(after[1].phonebook), with_entries({{81, "622222222"}}));
    EXPECT_EQ(numbers_in(after[2].phonebook), with_entries({{81, "611111111"}}));
}

// A unit bound to a SIM that never comes: no other SIM is told it gets it, the station waits for
// it until stopped, and the summary names it with its SIM.
TEST(Station, a_bound_unit_whose_sim_never_came_is_named_as_not_done) {
    Batch batch("unit,iccid,81\nAlpha,,611111111\nBravo," + made_up_iccid(7) + ",622222222\n");
    auto phone = phone_with(tray_of(1));
    const Scoped_Variable term("TERM", "xterm");
    Installer_Screen screen;
    batch.m_err_fd = screen.err_fd();
    std::thread installer;
    const Station_Run run = batch.run({phone.get()}, {}, [&](Running_Program& program) {
        installer = std::thread([&] {
            EXPECT_TRUE(screen.shows_empty_slot_after("Alpha")) << screen.shown();
            program.send_signal(SIGTERM);
        });
    });
    installer.join();
    screen.close_and_read_the_rest();

    EXPECT_EQ(run.end_signal, SIGTERM) << run.result.err;
    EXPECT_EQ(run.events, std::vector<std::string>{"ok: unit Alpha on SIM " + made_up_iccid(0)});
    const std::string shown = screen.shown();
    EXPECT_NE(shown.find("Remove the SIM: unit Alpha done"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("next: unit Bravo"), std::string::npos) << shown;
    EXPECT_EQ(run.result.last_line(),
              "1 unit programmed, 0 failed attempts, 0 SIMs skipped, 0 SIMs refused; 1 of 2 units "
              "done, 1 left; bound to a SIM and not done: Bravo (SIM " +
                  made_up_iccid(7) + ")");
}

// --again: the unit goes onto its next SIM, a new one or the one it was on, although the log has
// it done, and the log keeps both lines. A later run takes it as done by its newest line: it is
// not programmed a third time, and each of its SIMs is skipped as holding it.
TEST(Station, a_unit_programmed_again_on_purpose_is_done_once_more_and_then_stays_done) {
    struct Case {
        const char* name;
        std::size_t again_on;             // the card Alpha is programmed again on
        std::vector<std::string> resumed; // the events of a later run with --again Bravo
    };
    const auto cards = tray_of(3);
    const auto skipped = [&](std::size_t card) {
        return "skipped: SIM " + cards[card].iccid + " holds unit Alpha already";
    };
    const auto bravo_on = [&](std::size_t card) {
        return "ok: unit Bravo on SIM " + cards[card].iccid;
    };
    const Case cases[] = {
        {"on a new SIM", 2, {skipped(0), skipped(2), bravo_on(1)}},
        {"on the SIM it was on", 0, {skipped(0), bravo_on(2)}},
    };
    for (const Case& c : cases) {
        Batch batch("unit,81\nAlpha,611111111\nBravo,622222222\n");
        const std::string earlier = log_header + "\n2026-12-16T18:42:30Z,Alpha," + cards[0].iccid +
                                    ",,COM9,ok,\n2026-12-16T18:43:30Z,Bravo," + cards[1].iccid +
                                    ",,COM9,ok,\n";
        write_bytes(batch.log(), earlier);
        auto phone = phone_with({cards[c.again_on]});

        batch.m_extra_args = {"--again", "Zulu"};
        const Station_Run unknown = batch.run({phone.get()});
        EXPECT_EQ(unknown.result.code, 2) << c.name;
        EXPECT_NE(unknown.result.err.find("--again Zulu: " + (batch.m_dir / "units.csv").string() +
                                          " has no unit of that name"),
                  std::string::npos)
            << unknown.result.err;
        EXPECT_EQ(read_bytes(batch.log()), earlier);

        batch.m_extra_args = {"--again", "Alpha"};
        const Station_Run again = batch.run({phone.get()});
        EXPECT_EQ(again.result.code, 0) << c.name << again.result.err;
        EXPECT_EQ(again.events,
                  std::vector<std::string>{"ok: unit Alpha on SIM " + cards[c.again_on].iccid})
            << c.name;
        EXPECT_NE(again.result.out.find("1 of 2 done before; next: Alpha\n"), std::string::npos)
            << again.result.out;
        EXPECT_EQ(again.result.last_line(), "1 unit programmed, 0 failed attempts, 0 SIMs "
                                            "skipped, 0 SIMs refused; 2 of 2 units done (1 "
                                            "before this run)");
        ASSERT_EQ(again.log.size(), 4u) << c.name;
        EXPECT_TRUE(read_bytes(batch.log()).starts_with(earlier));
        EXPECT_NE(again.log[3].find(",Alpha," + cards[c.again_on].iccid + ","), std::string::npos)
            << again.log[3];
        EXPECT_EQ(numbers_in(cards_of(*phone)[0].phonebook), with_entries({{81, "611111111"}}));

        auto later = phone_with({cards[0], cards[2], cards[1]});
        batch.m_extra_args = {"--again", "Bravo"};
        const Station_Run resumed = batch.run({later.get()});
        EXPECT_EQ(resumed.result.code, 0) << c.name << resumed.result.err;
        EXPECT_EQ(resumed.events, c.resumed) << c.name;
        EXPECT_NE(resumed.result.out.find("1 of 2 done before; next: Bravo\n"), std::string::npos)
            << resumed.result.out;
    }
}

// The labels' PDF is there from the start with the log's earlier units, and rewritten after each
// unit; one that cannot be written is told, the batch goes on, and the file error ends it.
TEST(Station, keeps_its_labels_up_to_date_and_goes_on_when_they_cannot_be_written) {
    const auto cards = tray_of(2);
    struct Case {
        const char* name;
        std::string labels; // in the batch's folder
        int code;
    };
    const Case cases[] = {{"a writable folder", "labels.pdf", 0},
                          {"a folder that is not there", "missing/labels.pdf", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Batch batch("unit,81\nAlpha,611111111\nBravo,622222222\n");
        write_bytes(batch.log(), log_header + "\n2026-12-16T18:42:30Z,Alpha," + cards[0].iccid +
                                     ",+34600111222,COM9,ok,\n");
        const fs::path labels = batch.m_dir / c.labels;
        batch.m_extra_args = {"--labels", labels.string()};
        auto phone = phone_with({cards[1]});

        const Station_Run run = batch.run({phone.get()});

        EXPECT_EQ(run.result.code, c.code) << run.result.err;
        EXPECT_EQ(run.events, std::vector<std::string>{"ok: unit Bravo on SIM " + cards[1].iccid});
        if (c.code != 0) {
            EXPECT_NE(run.result.err.find("Labels not written: " + labels.string()),
                      std::string::npos)
                << run.result.err;
            EXPECT_NE(run.result.err.find("The labels are not up to date: "), std::string::npos)
                << run.result.err;
            continue;
        }
        // Two labels, one a page: the page objects of the PDF.
        const std::string pdf = read_bytes(labels);
        EXPECT_TRUE(pdf.starts_with("%PDF-"));
        EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
    }
}
