// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_lane.h"

#include "link/comm_functions.h"
#include "link/failure_reason.h"
#include "link/phonebook_operations.h"
#include "link/qt_phone_link.h"
#include "link/sim_copy_read.h"
#include "model/configuration_comparison.h"
#include "station/station.h"
#include "station/station_texts.h"
#include "storage/sim_backups.h"

#include <thread>

namespace corvane {

namespace {

using Clock = std::chrono::steady_clock;

// What an operation shows becomes the station's progress of this lane.
class Lane_Operation_View final : public Operation_View {
public:
    Lane_Operation_View(Station& station, const std::string& port)
        : m_station(station), m_port(port) {}

    void set_button_enabled(Button, bool) override {}
    void set_status_text(const std::string& text) override { m_operation = text; }
    void show_outcome(const Operation_Outcome&) override {}
    void set_progress(int position) override {
        m_station.show([&](Station_View& view) { view.progress(m_port, m_operation, position); });
    }
    void beep() override {}

private:
    Station& m_station;
    const std::string& m_port;
    std::string m_operation;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "; ") + line;
    return text;
}

// The slot is looked at again no sooner than this after a look that found nothing new, and the
// wait in between is cut into steps of at most this, so that a stop is heard soon.
constexpr std::chrono::milliseconds stop_step{50};

} // namespace

Station_Lane::Station_Lane(Station& station, std::string port)
    : m_station(station), m_port(std::move(port)) {}

void Station_Lane::run() {
    if (auto why = why_no_sim_tray(m_port)) {
        fail(*why, false);
        return;
    }
    const Station_Settings& settings = m_station.settings();
    Port_Handle port;
    try {
        port = m_station.ports().Open_Port(m_port, settings.port_settings.Baud_Rate,
                                           settings.port_settings.Parity);
    } catch (const Error& e) {
        port = Port_Handle::failed(e.what());
    }
    if (!port.is_open()) {
        fail(port.failure().empty() ? m_port + ": the port cannot be opened" : port.failure(),
             false);
        return;
    }
    Qt_Phone_Link link(port, settings.port_settings);
    Qt_Event_Pump pump;
    m_exchange = &link.exchange();
    m_pump = &pump;
    try {
        serve_sims();
    } catch (const Error& e) {
        // The log cannot be written: no lane may go on without it.
        fail(e.what(), false);
        m_station.request_stop();
    }
    link.exchange().restore_echo();
    Close_Port(port);
}

void Station_Lane::fail(const std::string& reason, bool phone_said_no) {
    m_failed = true;
    m_station.lane_failed(m_port, reason, phone_said_no);
}

void Station_Lane::next_step(const std::string& text) {
    m_station.show([&](Station_View& view) { view.next_step(m_port, text); });
}

std::string Station_Lane::for_next_unit() const {
    const auto unit = m_station.next_unit();
    return unit ? " (next: unit " + *unit + ")" : std::string();
}

void Station_Lane::log(Sim_Result result, const std::string& unit, const std::string& iccid,
                       const std::string& detail) {
    m_station.record({std::chrono::system_clock::now(), unit, iccid, {}, m_port, result, detail});
}

Verdict Station_Lane::ask(const std::string& command) {
    m_exchange->Command_Text = command;
    const Verdict verdict = m_exchange->Send_Command();
    if (verdict.gone_for_good)
        fail(failure_reason(verdict, "look at the SIM"), false);
    return verdict;
}

bool Station_Lane::start_talking() {
    // Whatever an earlier program left on the line is set aside before the first question. A
    // modem that does not answer at all is said at once, not waited for SIM after SIM.
    const Verdict aligned = m_exchange->align();
    if (aligned.kind == Verdict::Kind::timed_out) {
        fail(failure_reason(aligned, alignment_step), false);
        return false;
    }
    // With numbered errors, an empty slot says so ("SIM not inserted") instead of a bare ERROR.
    // A modem that refuses them is served all the same.
    ask("AT+CMEE=1\r\n");
    return !m_failed;
}

std::optional<std::string> Station_Lane::read_iccid() {
    if (m_ccid_known) {
        const Verdict verdict = ask(iccid_command());
        if (verdict.ok())
            if (auto iccid = iccid_of_ccid_answer(m_exchange->answer_lines))
                return iccid;
        if (verdict.kind == Verdict::Kind::timed_out)
            return std::nullopt;
    }
    const Verdict verdict = ask(ef_iccid_command());
    if (!verdict.ok())
        return std::nullopt;
    auto iccid = iccid_of_ef_iccid_answer(m_exchange->answer_lines);
    // This modem gives the ICCID only this way: the next SIM is asked this way at once.
    if (iccid)
        m_ccid_known = false;
    return iccid;
}

Station_Lane::Slot Station_Lane::look_at_slot() {
    Slot slot;
    const Verdict verdict = ask(sim_state_command());
    slot.state = sim_state_of(verdict, m_exchange->answer_lines);
    if (slot.state == Sim_State::locked)
        slot.pin_state = pin_state_text(verdict, m_exchange->answer_lines);
    slot.device_away = !verdict.device_gone.empty();
    if (m_failed || (slot.state != Sim_State::ready && slot.state != Sim_State::locked))
        return slot;
    slot.iccid = read_iccid();
    // The state and the ICCID must be one card's: when the state has changed by the time the
    // ICCID has come, the card was changed between the questions, and the slot is looked at again.
    const Verdict again = ask(sim_state_command());
    if (sim_state_of(again, m_exchange->answer_lines) != slot.state)
        slot.state = Sim_State::not_known;
    return slot;
}

bool Station_Lane::pause_until(Clock::time_point time) {
    for (Clock::time_point now = Clock::now(); now < time; now = Clock::now()) {
        // Another lane may program the last unit meanwhile: the station then ends at once.
        if (m_station.stop_requested() || m_station.every_unit_done())
            return false;
        m_pump->wait_for_events_at_most(
            std::min(stop_step, std::chrono::ceil<std::chrono::milliseconds>(time - now)));
    }
    return !m_station.stop_requested();
}

// Waits until a SIM is in the slot that is not the one the lane had last (`previous`): the slot
// was empty in between (`emptied`), or the ICCID differs, or the modem was away and is back.
std::optional<Station_Lane::Slot>
Station_Lane::await_sim(const std::optional<std::string>& previous, bool emptied) {
    Clock::time_point next_look = Clock::now();
    bool told_to_insert = false;
    for (;;) {
        if (!pause_until(next_look) || m_station.every_unit_done())
            return std::nullopt;
        next_look = Clock::now() + m_station.settings().poll_interval;
        const Slot slot = look_at_slot();
        if (m_failed)
            return std::nullopt;
        if (slot.state == Sim_State::absent || slot.device_away) {
            emptied = true;
            if (!std::exchange(told_to_insert, true))
                next_step("Insert the next SIM" + for_next_unit());
            continue;
        }
        if (slot.state == Sim_State::not_known)
            continue;
        if (slot.state == Sim_State::ready && !slot.iccid) {
            fail("The modem gives no ICCID, neither to AT+CCID nor to AT+CRSM=176,12258,0,0,10, "
                 "so it cannot tell one SIM from another; a station needs a modem that does",
                 true);
            return std::nullopt;
        }
        if (emptied || (slot.iccid && slot.iccid != previous))
            return slot;
    }
}

void Station_Lane::serve_sims() {
    if (!start_talking())
        return;
    std::optional<std::string> previous;
    bool emptied = true; // a SIM in the slot at the start is a new one
    while (auto slot = await_sim(previous, emptied)) {
        take(*slot);
        previous = slot->iccid;
        emptied = false;
        if (m_failed || m_station.stop_requested())
            return;
    }
}

void Station_Lane::take(const Slot& slot) {
    const std::string iccid = slot.iccid.value_or("");
    if (slot.state == Sim_State::locked) {
        log(Sim_Result::refused, {}, iccid, slot.pin_state);
        next_step("Remove the SIM: it asks for its PIN" + for_next_unit());
        return;
    }
    if (auto unit = m_station.log().unit_of_sim(iccid)) {
        log(Sim_Result::skipped, *unit, iccid, "programmed as unit " + *unit + " before");
        next_step("Remove the SIM: it holds unit " + *unit + " already" + for_next_unit());
        return;
    }
    Station_Unit* unit = m_station.claim_unit(iccid);
    if (!unit) {
        next_step("Remove the SIM: every unit left is in another modem");
        return;
    }
    const bool done = program(*unit, iccid);
    m_station.release_unit(unit);
    next_step("Remove the SIM: unit " + unit->name + (done ? " done" : " failed") +
              for_next_unit());
}

bool Station_Lane::program(Station_Unit& unit, const std::string& iccid) {
    const std::size_t index = m_station.index_of(&unit);
    const auto state = [&](Unit_State state, const std::string& detail) {
        m_station.show([&](Station_View& view) { view.unit_changed(index, state, detail); });
    };
    state(Unit_State::writing, {});
    m_backup_note.clear();
    next_step("Writing unit " + unit.name + ": leave the SIM in");
    if (auto failure = write_and_verify(unit)) {
        log(Sim_Result::failed, unit.name, iccid,
            m_backup_note.empty() ? *failure : *failure + " " + m_backup_note);
        state(Unit_State::failed, *failure);
        return false;
    }
    log(Sim_Result::ok, unit.name, iccid, m_backup_note);
    state(Unit_State::done, iccid);
    return true;
}

// Why the unit is not on the SIM, or nothing when it is.
std::optional<std::string> Station_Lane::write_and_verify(Station_Unit& unit) {
    Lane_Operation_View view(m_station, m_port);
    const auto stop = [this] { return m_station.stop_requested(); };
    if (m_station.settings().backup) {
        Unit_Form before;
        const Operation_Outcome read =
            read_sim_copy(*m_exchange, *m_pump, before.model().record(), view);
        if (!read.ok())
            return "The SIM could not be read for its backup, so nothing was written: " +
                   read.reason;
        // A backup is never worth a unit: one that cannot be kept is said in the unit's line.
        if (auto failure = back_up_sim(before.model().record()))
            m_backup_note = "The backup could not be kept: " + *failure;
    }
    const auto form = unit.build_form();
    Phonebook_Operations writer(*m_exchange, *m_pump, form->model().record(), view);
    writer.stop_when(stop);
    const Operation_Outcome written = writer.Write_SIM();
    if (!written.ok())
        return written.kind == Operation_Outcome::Kind::stopped ? "Interrupted. " + written.reason
                                                                : written.reason;

    m_station.show([&](Station_View& station_view) {
        station_view.unit_changed(m_station.index_of(&unit), Unit_State::verifying, {});
    });
    Unit_Form found;
    Phonebook_Operations reader(*m_exchange, *m_pump, found.model().record(), view);
    reader.stop_when(stop);
    const Operation_Outcome read = reader.Read_SIM();
    if (!read.ok())
        return read.kind == Operation_Outcome::Kind::stopped
                   ? "Interrupted: written, but not read back. " + read.reason
                   : "Written, but the reading back failed: " + read.reason;
    const auto differences = compare_configurations(form->model(), found.model());
    if (!differences.empty())
        return "The SIM does not hold what was written: " + joined(difference_lines(differences));
    return std::nullopt;
}

} // namespace corvane
