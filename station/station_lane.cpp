// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_lane.h"

#include "link/comm_functions.h"
#include "link/qt_event_pump.h"
#include "station/station.h"
#include "station/station_texts.h"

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

// The backup's copy is no unit's configuration: what its entries' rules say of it is not told.
struct Dropped_Errors final : Error_Sink {
    void show_error(const std::string&) override {}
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
    Port_Handle port = open_session_port(m_station.ports(), m_port, settings.port_settings);
    Lane_Operation_View view(m_station, m_port);
    Sim_Session session(port, settings.port_settings, view);
    session.stop_when([this] { return m_station.stop_requested(); });
    Qt_Event_Pump pump;
    m_session = &session;
    m_pump = &pump;
    try {
        serve_sims();
    } catch (const Error& e) {
        // The log cannot be written: no lane may go on without it.
        fail(e.what(), false);
        m_station.request_stop();
    }
    session.end();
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

void Station_Lane::log(Sim_Result result, const std::string& unit, const Card_Look& card,
                       const std::string& detail) {
    m_station.record({std::chrono::system_clock::now(), unit, card.iccid.value_or(""), card.number,
                      m_port, result, detail});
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

// Waits until a card is in the slot that is not the one the lane had last (`previous`): the slot
// was empty in between (`emptied`), or the ICCID differs, or the modem was away and is back.
std::optional<Card_Look> Station_Lane::await_sim(const std::optional<std::string>& previous,
                                                 bool emptied) {
    Clock::time_point next_look = Clock::now();
    bool told_to_insert = false;
    for (;;) {
        if (!pause_until(next_look) || m_station.every_unit_done())
            return std::nullopt;
        next_look = Clock::now() + m_station.settings().poll_interval;
        const Card_Look card = m_session->look_at_card();
        if (card.gone_for_good) {
            fail(card.device_away, false);
            return std::nullopt;
        }
        if (card.state == Sim_State::absent || !card.device_away.empty()) {
            emptied = true;
            if (!std::exchange(told_to_insert, true))
                next_step("Insert the next SIM" + for_next_unit());
            continue;
        }
        if (card.state == Sim_State::not_known)
            continue;
        if (card.state == Sim_State::ready && !card.iccid) {
            fail("The modem gives no ICCID, neither to AT+CCID nor to AT+CRSM=176,12258,0,0,10, "
                 "so it cannot tell one SIM from another; a station needs a modem that does",
                 true);
            return std::nullopt;
        }
        if (emptied || (card.iccid && card.iccid != previous))
            return card;
    }
}

void Station_Lane::serve_sims() {
    // Whatever an earlier program left on the line is set aside before the first question. A
    // modem that does not answer at all is said at once, not waited for SIM after SIM.
    const Operation_Outcome begun = m_session->begin();
    if (!begun.ok()) {
        fail(begun.reason, false);
        return;
    }
    std::optional<std::string> previous;
    bool emptied = true; // a SIM in the slot at the start is a new one
    while (auto card = await_sim(previous, emptied)) {
        previous = card->iccid;
        take(std::move(*card));
        emptied = false;
        if (m_failed || m_station.stop_requested())
            return;
    }
}

bool Station_Lane::unlocked(Card_Look& card) {
    const std::optional<std::string>& pin = m_station.settings().pin;
    const std::string iccid = card.iccid.value_or("");
    if (!pin) {
        log(Sim_Result::refused, {}, card,
            card.code == "SIM PIN" ? "The SIM asks for its PIN: give the station the batch PIN, "
                                     "or unlock the SIM in a phone"
                                   : card.code_words);
        next_step("Remove the SIM: it asks for its PIN" + for_next_unit());
        return false;
    }
    // A card is given the batch PIN once in a batch, even when it comes back: so no card is ever
    // blocked by the station.
    if (!iccid.empty() && m_station.log().pin_refused_by(iccid)) {
        log(Sim_Result::refused, {}, card, "it refused the batch PIN before; not tried again");
        next_step("Remove the SIM: it refused the batch PIN before" + for_next_unit());
        return false;
    }
    Operation_Outcome outcome = m_session->unlock(card, *pin);
    if (outcome.ok() && m_station.settings().pin_off)
        outcome = m_session->turn_pin_lock_off(*pin);
    if (!outcome.ok()) {
        log(Sim_Result::refused, {}, card, outcome.reason);
        next_step("Remove the SIM: " + status_text(outcome) + for_next_unit());
        return false;
    }
    card.state = Sim_State::ready;
    return true;
}

void Station_Lane::take(Card_Look card) {
    const std::string iccid = card.iccid.value_or("");
    // A card that was swapped meanwhile is looked at anew: its ICCID differs from the one before.
    const auto with_number = [&] {
        auto number = m_session->own_number(card);
        if (number)
            card.number = std::move(*number);
        return number.has_value();
    };
    if (card.state == Sim_State::ready && !with_number())
        return;
    if (auto unit = m_station.log().unit_of_sim(iccid)) {
        log(Sim_Result::skipped, *unit, card, "programmed as unit " + *unit + " before");
        next_step("Remove the SIM: it holds unit " + *unit + " already" + for_next_unit());
        return;
    }
    if (card.state == Sim_State::locked && (!unlocked(card) || !with_number()))
        return;
    Station_Unit* unit = m_station.claim_unit(iccid);
    if (!unit) {
        next_step(m_station.unbound_unit_in_hand()
                      ? "Remove the SIM: every unit left is in another modem"
                      : "Remove the SIM: every unit left is bound to another SIM");
        return;
    }
    const bool done = program(*unit, card);
    m_station.release_unit(unit);
    next_step("Remove the SIM: unit " + unit->name + (done ? " done" : " failed") +
              for_next_unit());
}

bool Station_Lane::program(Station_Unit& unit, const Card_Look& card) {
    const std::size_t index = m_station.index_of(&unit);
    const auto state = [&](Unit_State state, const std::string& detail) {
        m_station.show([&](Station_View& view) { view.unit_changed(index, state, detail); });
    };
    state(Unit_State::writing, {});
    m_backup_note.clear();
    next_step("Writing unit " + unit.name + ": leave the SIM in");
    if (auto failure = write_and_verify(unit)) {
        log(Sim_Result::failed, unit.name, card,
            m_backup_note.empty() ? *failure : *failure + " " + m_backup_note);
        state(Unit_State::failed, *failure);
        return false;
    }
    log(Sim_Result::ok, unit.name, card, m_backup_note);
    state(Unit_State::done, card.iccid.value_or(""));
    return true;
}

// Why the unit is not on the SIM, or nothing when it is.
std::optional<std::string> Station_Lane::write_and_verify(Station_Unit& unit) {
    if (m_station.settings().backup) {
        Dropped_Errors dropped;
        std::optional<std::string> not_kept;
        const Operation_Outcome read = m_session->back_up(Sim_Job::write, dropped, not_kept);
        if (!read.ok())
            return backup_read_failed_text(Sim_Job::write) + ": " + read.reason;
        // A backup is never worth a unit: one that cannot be kept is said in the unit's line.
        if (not_kept)
            m_backup_note = "The backup could not be kept: " + *not_kept;
    }
    const auto form = unit.build_form();
    const Operation_Outcome written = m_session->write(form->model().record());
    if (!written.ok())
        return written.kind == Operation_Outcome::Kind::stopped ? "Interrupted. " + written.reason
                                                                : written.reason;

    m_station.show([&](Station_View& station_view) {
        station_view.unit_changed(m_station.index_of(&unit), Unit_State::verifying, {});
    });
    Unit_Form found;
    const Operation_Outcome verified = m_session->verify(form->model(), found.model());
    if (verified.kind == Operation_Outcome::Kind::verify_mismatch)
        return "The SIM does not hold what was written: " + joined(verified.differences);
    if (!verified.ok())
        return verified.kind == Operation_Outcome::Kind::stopped
                   ? "Interrupted: written, but not read back. " + verified.reason
                   : "Written, but the reading back failed: " + verified.reason;
    return std::nullopt;
}

} // namespace corvane
